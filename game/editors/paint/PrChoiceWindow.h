#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <functional>
#include <string>
#include <vector>

class GadListbox;

// The model view's choice of an aircraft or of a paint scheme: a list of
// names with the current one selected, Select and Cancel. Select hands the
// chosen name on; either button closes the window.
class PrChoiceWindow : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 360, kHeight = 180;

    // chosen runs with the name Select took (nothing on Cancel); closed
    // runs after either button.
    PrChoiceWindow(int caption, const std::vector<std::string>& names, const std::string& current,
                   std::function<void(const std::string&)> chosen, std::function<void()> closed);
    bool WindowEvent(VoWindowEvent* event) override;

    GadListbox* GetList() const { return m_list; }
    const std::string& GetRemembered() const { return m_remembered; }
    unsigned GetSelectHandle() const { return m_select; }
    unsigned GetCancelHandle() const { return m_cancel; }

private:
    std::function<void(const std::string&)> m_chosen;
    std::function<void()> m_closed;
    GadListbox* m_list = nullptr;
    std::string m_remembered;
    unsigned m_select = 0, m_cancel = 0;
};
