#pragma once
#include "voengine/mission/files/VoLevelRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EkNull;
class VoChunk;

// An interactive piece of the house (door, hatch, blind, window, light
// switch) as the house editor shows it: the world null that places it, its
// state as a level saves it, and what a click on it does. The game brings
// the same nulls to life when the level is played.
class InteractiveObject {
public:
    // The settings window a click opens.
    enum class Config { None, Door, Hatch, Window };

    InteractiveObject(EkNull* null, const char* typeName, uint32_t id);
    virtual ~InteractiveObject() = default;
    InteractiveObject(const InteractiveObject&) = delete;
    InteractiveObject& operator=(const InteractiveObject&) = delete;

    // The object for a null of a known type ("IaDoor", "IaHatch", "IaBlind",
    // "IaWindow", "IaLightswitch", any case); none for any other.
    static std::unique_ptr<InteractiveObject> Create(EkNull* null, const std::string& typeName, uint32_t id);
    static bool IsKnownType(const std::string& typeName);

    // A level's saved state: the integers of its record, as many as the
    // type stores.
    virtual void ApplyValues(const std::vector<int32_t>& values);
    // The state as the level stores it.
    virtual std::vector<int32_t> Values() const;
    VoInteractiveRecord Record() const;
    // A click in the view: the window to open (the view opens it); with
    // cheat 0 some types open their window instead of toggling.
    virtual Config OpenConfig(bool cheat0);
    virtual void Animate(float seconds);
    // A new "IAOB" record of the state.
    std::unique_ptr<VoChunk> WriteChunk() const;
    // The record's share of the level checksum.
    int32_t Checksum() const;
    // The tooltip's language text, or 0 for none.
    virtual int LabelText() const { return 0; }

    uint32_t GetId() const { return m_id; }
    EkNull* GetNode() const { return m_node; }
    const std::string& GetType() const { return m_type; }
    const std::string& GetActor() const { return m_actor; }
    bool IsDirty() const { return m_dirty; }
    int32_t open = 0;
    int32_t locked = 0;

protected:

    EkNull* m_node;
    std::string m_type;
    std::string m_actor;
    uint32_t m_id;
    bool m_dirty = true;
};
