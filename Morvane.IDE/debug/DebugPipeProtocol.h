#pragma once

#include <QtGlobal>

namespace Morvane {

// Message kinds of the debug pipe: one kind byte opens every message.
namespace DebugMessageKind {
// From the IDE to the program.
constexpr quint8 SetBreakpoints = 1;
constexpr quint8 Continue = 2;
constexpr quint8 StepInto = 3;
constexpr quint8 StepOver = 4;
constexpr quint8 StepOut = 5;
constexpr quint8 EndSession = 7;
// From the program to the IDE.
constexpr quint8 Ready = 0x40;
constexpr quint8 Stopped = 0x41;
constexpr quint8 Terminated = 0x42;
} // namespace DebugMessageKind

// Limits on what a peer may announce, so a broken peer cannot make us allocate without bound.
constexpr qint32 DebugPipeTextByteLimit = 1024 * 1024;
constexpr qint32 DebugPipeCountLimit = 100000;

} // namespace Morvane
