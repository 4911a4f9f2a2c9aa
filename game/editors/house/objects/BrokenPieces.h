#pragma once

class EkNamedSrtNode;

// An object's scene holds its broken state too ("broken" and "shards"
// pieces, and the search light's "beam"): the editor shows the whole object.
namespace brokenpieces {

// Deletes every descendant of node whose name begins "broken", then every
// one beginning "shards", and with withBeam one beginning "beam".
void Prune(EkNamedSrtNode* node, bool withBeam);

} // namespace brokenpieces
