// Compiled by the test Layers.APhaseIncludesThePlatformInterfaces, the control of
// Layers.APhaseCannotIncludeHostCode: a phase compiles against the platform's interfaces.
#include "platform/file_system.h"
