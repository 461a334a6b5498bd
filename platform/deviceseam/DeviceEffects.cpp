/*
 * Defines the two effect slots as function-local statics, each built on its first call with a
 * factory for the real implementation and one for the simulated implementation; EffectSlot::Get
 * picks between them once.
 */
#include "DeviceEffects.h"

#include "NetworkInterfaces.h"
#include "ProcessLauncher.h"

namespace DeviceEffects
{
EffectSlot<IProcessLauncher>& Processes()
{
    // The real factory is used only where DevicePath::IsInstrument holds; elsewhere the recording
    // launcher is used.
    static EffectSlot<IProcessLauncher> slot([] { return std::make_unique<ShellProcessLauncher>(); },
                                             [] { return std::make_unique<RecordingProcessLauncher>(); });
    return slot;
}

EffectSlot<INetworkInterfaces>& NetworkInterfaces()
{
    static EffectSlot<INetworkInterfaces> slot([] { return std::make_unique<SystemNetworkInterfaces>(); },
                                               [] { return std::make_unique<SimulatedNetworkInterfaces>(); });
    return slot;
}
}
