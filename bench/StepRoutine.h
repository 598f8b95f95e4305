#pragma once

#include <QByteArray>

#include <array>

namespace Morvane::Bench {

// The lines of the routine Step%1 of a benchmark's program, "%1" standing for its number: a loop, a
// condition and comments, with the caller's statement in the condition's Then branch.
inline std::array<QByteArray, 13> stepRoutine(const QByteArray &thenStatement) {
    return {
        "' Step %1 moves the player",
        "Function Step%1(n As Integer) As Integer",
        "    Dim total As Integer",
        "    For i = 1 To n",
        "        If KeyDown(KEY_SPACE) And i Mod 2 = 0 Then",
        "            " + thenStatement,
        "        Else",
        "            total = total + i * 16 ' odd",
        "        End If",
        "    Next i",
        "    Return total",
        "End Function",
        "",
    };
}

} // namespace Morvane::Bench
