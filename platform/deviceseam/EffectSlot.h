#pragma once

#include "DevicePath.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// One effect of the instrument that a development host must never perform for real
// (setting the clock, power-off, tones, I2C, ...). The slot hands out the real
// implementation on the instrument and the simulated one everywhere else; a test or
// the desktop run may install its own implementation for a while.
template <class Effect>
class EffectSlot
{
public:
    using Factory = std::function<std::unique_ptr<Effect>()>;

    EffectSlot(Factory makeReal, Factory makeSimulated)
        : m_makeReal(std::move(makeReal)), m_makeSimulated(std::move(makeSimulated))
    {
    }
    EffectSlot(const EffectSlot&) = delete;
    EffectSlot& operator=(const EffectSlot&) = delete;

    Effect& Get()
    {
        if (Effect* installed = m_installed.load())
            return *installed;
        std::call_once(m_defaultOnce, [this] {
            m_default = DevicePath::IsInstrument() ? m_makeReal() : m_makeSimulated();
        });
        return *m_default;
    }

    // Not owned; null puts the default back.
    void Install(Effect* effect) { m_installed.store(effect); }

private:
    Factory m_makeReal;
    Factory m_makeSimulated;
    std::atomic<Effect*> m_installed{nullptr};
    std::once_flag m_defaultOnce;
    std::unique_ptr<Effect> m_default;
};

// Installs an effect for the lifetime of a scope (a test, a desktop session).
template <class Effect>
class ScopedEffect
{
public:
    ScopedEffect(EffectSlot<Effect>& slot, Effect* effect) : m_slot(slot) { m_slot.Install(effect); }
    ~ScopedEffect() { m_slot.Install(nullptr); }
    ScopedEffect(const ScopedEffect&) = delete;
    ScopedEffect& operator=(const ScopedEffect&) = delete;

private:
    EffectSlot<Effect>& m_slot;
};
