// The scene file: the machine qmsim builds and what happens on it.
//
//   qmsim [--report FILE] [--snapshots DIR] SCENE [ARG...]
//
// Options come only before SCENE ("--" ends them); every word after SCENE
// is the program's command line, after the program name "quadmirror".
// Standard output is the program's, byte for byte; qmsim's own words go to
// standard error, one line for each problem.  Exit status:
//   the program's exit code when all went well;
//   2  a scene qmsim cannot use or a bad command line: nothing runs and
//      nothing is written.  The line names the file and the field, as
//      "scene.json: windows[2].borders: expected a list of 4", or where the
//      text stops being JSON, as "scene.json: not JSON: line 3, column 8:
//      syntax error while parsing value - invalid literal; ..."; a file
//      that cannot be read says why ("cannot read: Is a directory");
//   3  the platform caught a misuse, or the run passed a limit (max_ticks,
//      max_turns, max_calls) or its report max_report_bytes;
//   4  the report cannot be written;
//   5  a snapshot cannot be written;
//   6  standard output cannot be written.
// Snapshots are written first, then standard output, then the report; a
// failure does not stop the others, and the first one's status is the
// exit status.
//
// A scene is a JSON object; every key is optional but "screens", and a key
// qmsim does not know, or one given twice in an object, is an error; so is
// a NUL character in any string or key.  Texts are UTF-8 in the file and
// ISO-8859-1 on the machine: a character above U+00FF becomes "?".
//
// Budgets checked at load, so that a mistyped number is an error and not
// the machine's memory: 2^26 pixels in all screens together; 10000
// windows, those listed and those open_window events bring; 200000
// events; 1000 snapshots, and 2^28 pixels in all snapshots, each counted
// as its whole screen.
//
// screens          [{name, width, height, color}]: public screens.  name
//                  unique; width and height 1..32767, at most 2^26 pixels;
//                  color "#rrggbb", default "#3060a0".
// default_screen   the public screen LockPubScreen(NULL) gives and where the
//                  program's window opens; default the first listed.
// windows          [{id, title, screen, left, top, width, height, borders,
//                  color | pattern}], first listed = FirstWindow (frontmost).
//                  id unique, not "mirror" (the program's window).  title a
//                  string or null (default null).  screen default the
//                  default screen.  left, top -32768..32767 (default 0);
//                  width, height 0..32767, the outer size (default 200,
//                  150).  borders [left, top, right, bottom], signed bytes,
//                  default [4, 20, 4, 4].  The inner area is color (default
//                  "#ffffff") or a pattern, never both:
//                    "gradient" red 0..255 from left to right, green 0..255
//                               from top to bottom, blue 0;
//                    "checker"  16-pixel squares, white at the inner
//                               top-left, then black;
//                    "card"     a picture that shows how it is turned: an
//                               off-white card with a red top-left, green
//                               top-right, blue bottom-left and yellow
//                               bottom-right corner (a fifth of each side),
//                               a dark blue arrow pointing up in the middle
//                               and black block letters "QM" below it; it
//                               scales with the inner area.
// active           id of the window that holds the focus at the start, or
//                  null (default): IntuitionBase->ActiveWindow.
// window_borders   [l, t, r, b]: the borders of a window the program opens
//                  (default [4, 20, 4, 4]).
// libraries        {name: version or null}: the set is exec.library,
//                  dos.library, graphics.library, intuition.library,
//                  utility.library, gadtools.library and
//                  Picasso96API.library, each at version 54 unless named
//                  here; null makes one missing (OpenLibrary gives none).
//                  exec.library cannot be missing; other names are errors.
// interfaces       {name: false}: GetInterface(base, "main", ...) of that
//                  library (exec.library too) gives none.
// events           [{tick T | after_turn N, one action}], delivered only in
//                  Delay.  A tick event when the clock has reached T; an
//                  after_turn event in the pause that begins turn N + 1 (the
//                  first Delay is the start-up pause, every later Delay
//                  begins a turn, so N = 0 is the first pause of the main
//                  loop).  Within one pause: after_turn events first, then
//                  tick events by T, in the order listed.  Actions:
//                    key: "R"      IDCMP_VANILLAKEY with that ISO-8859-1
//                                  character, or a number, as Code;
//                    message: {class, code, mouse}  class a number or an
//                                  IDCMP_ name of intuition.h (delivered
//                                  whatever the window's IDCMP flags),
//                                  code 0..65535 or a name of input.h such as
//                                  "SELECTDOWN" (default 0), mouse [x, y]
//                                  from the mirror's outer top-left corner;
//                    close: true   IDCMP_CLOSEWINDOW;
//                    activate: id | "mirror" | null;
//                    move: id | "mirror", to: [left, top];
//                    resize: id | "mirror", to: [w, h]  the outer size; the
//                                  mirror's stays within the WA_Min/WA_Max
//                                  sizes it was opened with and it gets
//                                  IDCMP_NEWSIZE;
//                    close_window: id  its owner closes it: the record stays
//                                  valid, marked closed, and leaves its
//                                  screen's list (and the focus, if held);
//                    open_window: {a window object}  at the head of its
//                                  screen's list; its id must be new.
//                  Messages go to the mirror's port; key, close and
//                  new-size messages carry the mouse position of the last
//                  message event that gave one ([0, 0] before any).  The
//                  pool holds 64 messages; a message that finds it empty is
//                  dropped and counted in the report's "dropped".  An event
//                  that needs the mirror while it is not open, or a window
//                  that is closed or not yet open, is ignored with a line on
//                  standard error.
// max_ticks        default 1000000; max_turns default 100000: the pause that
//                  would pass either (the clock beyond max_ticks, or turn
//                  max_turns + 1 beginning) stops the run: status 3,
//                  exit_code null, no leftover checks.  That pause is
//                  recorded; the clock and turns stay as they were.
// max_calls        default 20000: while calls are recorded, the call that
//                  would be recorded past it stops the run as a limit does,
//                  unrecorded.  A scene that forgets its close is cut off
//                  in about a second with a report of some megabytes.
// max_report_bytes default 67108864: a report longer is not written (or
//                  returned as text), and the status is 3.
//                  A run cut off by a limit says which, and that any close
//                  the scene meant to come later was lost.
// composite        {fail_at: [call numbers, 1 for the first CompositeTags],
//                  code: n (default 5, nonzero), max_size: the largest
//                  DestWidth or DestHeight drawn under COMPFLAG_HardwareOnly
//                  (default 16384)}.  CompositeTags returns 1 for an operator
//                  other than COMPOSITE_Src, 3 for a missing required tag or
//                  bitmap, 2 for a vertex format other than
//                  COMPVF_STW0_Present, 4 for a size over max_size, then the
//                  injected code, checked in that order; every call counts.
// snapshots        [{after_turn N | at_exit: true, file, screen | window}]:
//                  after_turn N is taken when turn N + 1 begins, after that
//                  pause's events; at_exit inside the program's CloseWindow
//                  of the mirror before it goes, or after the run if that
//                  never happened.  file a plain, unique file name, written
//                  as an 8-bit RGB PNG into the --snapshots folder (made if
//                  missing; without the option they are kept in memory
//                  only).  screen default the default screen; window crops
//                  to that window's outer rectangle as it is then ("mirror"
//                  the program's, on the default screen), intersected with
//                  its screen; a screen given with a window must be the
//                  window's.  A snapshot of a window that is not open, or
//                  lies wholly off its screen, is skipped with a line on
//                  standard error.
// open_window_fails  true: the program's OpenWindowTags gives none.
//
// The machine.  Painting as on a simple-refresh display: the whole screen
// at set-up, and whenever a window opens, closes, moves or is resized, the
// part of its screen the window covered before or covers now: background,
// then windows from the back to the front, each a #a0a0a0 frame over its
// outer rectangle, a #606060 title bar over its top border, and its inner
// content; the program's window's inner area is black.  Drawing by the
// program is lost where a repaint covers it and kept elsewhere.  Each
// screen is one bitmap, "bitmap:NAME", that its windows' RastPorts share.
// OpenWindowTags opens on the default screen; WA_Left/WA_Top are signed,
// clamped to 16 bits; WA_InnerWidth/WA_InnerHeight plus window_borders
// give the outer size (without them, the screen's size), limited to
// WA_MaxWidth/WA_MaxHeight, then raised to WA_MinWidth/WA_MinHeight;
// WA_GimmeZeroZero (or WFLG_GIMMEZEROZERO) gives a RastPort whose origin is
// the inner top-left and that draws only in the inner area, any other
// draws from the outer top-left within the outer rectangle; WA_Activate (or
// WFLG_ACTIVATE) gives it the focus.  Every RastPort's pen is white.  The
// program's first window is "mirror", a later one "mirror#2", and so on.
// Titles are kept as the pointers given, never copied.  Messages handed
// out have the platform's mn_ReplyPort, "port:reply"; one put to the
// mirror's own port is queued there again; one put to a closed or unknown
// port is taken back by the platform.  CloseLibrary(NULL),
// DropInterface(NULL) and CloseWindow(NULL) do nothing.  A second
// interface of one library is "iface:NAME#2", and so on.

// The report (--report FILE, or RunResult::report): exit_code, ticks,
// turns (turns begun: the pauses after the start-up pause), dropped,
// stdout, calls, titles, forwarded, pixels, errors.  A call's "tick" is the
// clock when it is made; its args are recorded as the call begins, its
// result as it returns.  The reply port shows as "port:reply", a pointer of
// no platform object as "unknown", a NewWindow as "unknown" (null for
// none).  A float that is NaN or infinite shows as the string "nan", "inf"
// or "-inf".  pixels lists every WritePixel, drawn or clipped, with its
// RastPort coordinates.  With record_calls off (RunOptions), calls, titles,
// forwarded and pixels stay empty.  The report file prints each float as
// its single-precision value's digits (see ReportText in runner.h).
// qmsim's words for status 3: "the run passed max_turns (N) at tick T: cut
// off there, so any later close was lost", or "the platform caught N
// misuses; the first, at tick T in CALL: WHAT".
//
// Memory: every window record (about 300 bytes) stays for the whole run,
// closed or not, so that handles the program holds stay valid; nothing
// else grows with the turns when calls are not recorded.
//
// Misuses (each an entry in "errors", status 3): a call through a dropped
// interface (it still works) or one the platform did not hand out; a base
// closed more often than opened; GetInterface on a base that is not open
// (exec's excepted); an interface dropped twice, or one of the start-up's;
// a message replied or put when the program does not hold it; GetMsg, PutMsg
// or drawing on a closed window; an unlock without a lock; closing a window
// twice or one the program did not open.  At exit ("call": "exit"): a
// library not closed, an interface not dropped, a window not closed, a
// message taken and never replied, a public screen still locked.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/sim/config.h"
#include "qmsim/field.h"

namespace qmsim {

// The machine a scene describes; throws SceneError naming the bad field.
sim::Config LoadScene(const nlohmann::json &scene);

}  // namespace qmsim
