// What happens before the window: the answers to --help and --version, and a
// clear word where Qt finds no display to open.
#pragma once

// Where the command line asks for help (-h, --help, --help-all) or the
// version (-v, --version), shows it as Qt's parser does, on standard output or,
// from a Windows program without a console, in a message box, and ends the
// program with exit code 0. Needs no display. Every other argument is left to
// Qt, which takes its own options, and the window, which ignores the rest.
void AnswerHelpOrVersion(int argc, char** argv);

// Around the making of the application object. What Qt says meanwhile is held
// back and passed on once it is made. Where Qt's platform cannot start, the
// program ends with exit code 1: where Qt was to open the desktop's display,
// with one line that names the display and says what to do, in place of Qt's
// abort after lines that blame the installation; where the user chose the
// platform, with Qt's own words. Returns argv.
char** HoldStartMessages(int argc, char** argv);
void PassOnStartMessages();
