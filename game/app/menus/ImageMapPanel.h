#pragma once

// The owner of a picture screen's areas: it receives their events and
// accepts (true: the event is dropped) or leaves them (they are offered
// again with the next input and expire after 0.4 s).
class ImageMapPanel {
public:
    virtual ~ImageMapPanel() = default;
    virtual bool AreaEvent(int areaId, int event) = 0;
};
