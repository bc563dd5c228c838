#pragma once

namespace quibe::terminal::roles {

// The colours of the host's own screens, prompts and notices, by what each colour is for.
// A screen names a role, never an ANSI sequence, so a colour changes here and only here.
// They follow the module's own frames and prompts, so a host screen looks like the module's.
// Each sequence starts from the terminal's defaults ("0;"), so it does not depend on what
// came before it, and puts the one background, black ("40"), the module's screens have.

// The ground of a host screen: light grey, and what a screen or notice leaves behind it.
inline constexpr char Ground[] = "\x1b[0;37;40m";
// A screen's title: yellow.
inline constexpr char Title[] = "\x1b[0;1;33;40m";
// A note beside a title, a prompt's words: cyan.
inline constexpr char Note[] = "\x1b[0;36;40m";
// Rules, and the brackets round a key's name: blue.
inline constexpr char Frame[] = "\x1b[0;34;40m";
// The text a screen says, and a prompt's emphasis: bright white.
inline constexpr char Text[] = "\x1b[0;1;37;40m";
// Text shown as it came (a data text, what a program was told): bright cyan.
inline constexpr char Quoted[] = "\x1b[0;1;36;40m";
// What went wrong: bright red.
inline constexpr char Error[] = "\x1b[0;1;31;40m";
// The terminal's own colours, as the session found them: what the host leaves at its end,
// and what a program it runs starts with.
inline constexpr char TerminalDefault[] = "\x1b[0m";
// A notice of the session's time, on row 1 over the module's screen: yellow.
inline constexpr char Notice[] = "\x1b[0;1;33;40m";

// The file library's lists: a file's name, its size and date, its description, a file not
// on the disk, a tagged file, a header line of the area's listing.
inline constexpr char FileName[] = "\x1b[0;1;37;40m";
inline constexpr char FileFacts[] = "\x1b[0;36;40m";
inline constexpr char FileDescription[] = "\x1b[0;37;40m";
inline constexpr char FileOffline[] = "\x1b[0;1;30;40m";
inline constexpr char FileTagged[] = "\x1b[0;1;32;40m";
inline constexpr char ListingHeader[] = "\x1b[0;33;40m";
// The highlight bar over the chosen file's name, as the module's lists draw theirs: the one
// role with a background, bright white on blue.
inline constexpr char Bar[] = "\x1b[0;1;37;44m";

}  // namespace quibe::terminal::roles
