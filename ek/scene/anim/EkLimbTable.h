#pragma once

class EkNull;
class EkSrtNode;

// Appends a null below `owner` to a limb table (grown by exactly one entry)
// and gives the null its 1-based limb index, which is returned; 0 for a
// null that is not a descendant of owner. Meshes and objects keep one.
int EkAppendLimb(EkSrtNode* owner, EkNull* null, EkNull**& table, int& count);
