#include "DeviceEffects.h"

#include "ProcessLauncher.h"

namespace DeviceEffects
{
EffectSlot<IProcessLauncher>& Processes()
{
    static EffectSlot<IProcessLauncher> slot([] { return std::make_unique<ShellProcessLauncher>(); },
                                             [] { return std::make_unique<RecordingProcessLauncher>(); });
    return slot;
}
}
