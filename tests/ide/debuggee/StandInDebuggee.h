#pragma once

// What the stand-in debuggee reads from its environment. It connects to the socket in
// MORVANE_DEBUG_PIPE, reports ready, and appends one line to the record file for each thing
// that happens:
//   "child <pid>"                  it started a child that keeps running (StartChild);
//   "connected"                    it connected and reported ready;
//   "breakpoints <count>"          a breakpoint list came, followed by one line per entry:
//   "breakpoint <line> <path>"
//   "stopped"                      it reported the stop asked for by StopFile and StopLine;
//   "continue", "step into", "step over", "step out"
//                                  a run command came; continue ends the program, which
//                                  reports that it terminated and exits;
//   "end of session"               the IDE ended the session; it exits;
//   "end of stream"                the IDE closed its end; it exits;
//   "unknown <kind>"               a kind it does not know; it exits.
namespace StandInDebuggee {

// The file the record lines are appended to.
inline constexpr char RecordVariable[] = "DEBUGGEE_RECORD";
// Where a breakpoint stop is reported (column 1), once the first breakpoint list has come.
inline constexpr char StopFileVariable[] = "DEBUGGEE_STOP_FILE";
inline constexpr char StopLineVariable[] = "DEBUGGEE_STOP_LINE";
// Set to 1: it never connects and waits until it is killed.
inline constexpr char NeverConnectVariable[] = "DEBUGGEE_NEVER_CONNECT";
// Set to 1: it first starts a child process, which waits until it is killed.
inline constexpr char StartChildVariable[] = "DEBUGGEE_START_CHILD";

// Waiting for a kill ends after this long, so a test gone wrong leaves nothing behind for good.
inline constexpr unsigned WaitLimitSeconds = 600;

} // namespace StandInDebuggee
