/*
 * Fills an actor type's figures from its own section of the type's config and manages the samples
 * and sample bank that go with the type.
 */
#include "voengine/core/types/NfActorType.h"

#include "voengine/core/console/NfConfig.h"
#include "voengine/core/console/NfConfigString.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/types/NfLegalPickup.h"
#include "voengine/core/types/NfTypeHost.h"
#include "voengine/core/types/VoActorSample.h"

#include <cstdlib>

NfActorType::NfActorType(NfDatabase* database) : NfType(database) {}

NfActorType::~NfActorType() { FreeSounds(); }

void NfActorType::FreeSounds()
{
    // The loop ends because a deleted sample unlinks itself, which moves m_samples on to the next
    // one.
    while (m_samples)
        delete m_samples;
    m_sampleBank.reset();
}

bool NfActorType::Load()
{
    NfConfigString* section = GetConfig()->FindString("%s:", GetName());
    if (!section) {
        if (NfTypeHost* host = GetHost())
            host->Write("Configlabel not found (%s)\n", GetName());
        return false;
    }
    // Must stay in the order of kKeys, not of the members' declaration: fields[3] takes the value
    // of kKeys[3], "cold", so m_cold stands fourth here.
    float* fields[] = {&m_health, &m_mass, &m_grade, &m_cold, &m_slug, &m_energy, &m_explosive};
    for (size_t i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i) {
        // The search from a section line ends at the next section.
        NfConfigString* line = GetConfig()->FindStringOrNull(kKeys[i], section);
        const char* token = line ? line->GetToken(1) : nullptr;
        *fields[i] = token ? float(std::atof(token)) : 0.0f;
    }
    return true;
}

VoActorSample* NfActorType::GetSample(int id)
{
    for (VoActorSample* s = m_samples; s; s = s->GetNext())
        if (s->GetID() == id)
            return s;
    return nullptr;
}
