#pragma once
// The message box through which the file layer shows an error or asks a question. The program's
// user interface installs the function that shows it; without one the text goes to the log and
// the answer is the one that changes nothing (OK, or Cancel for a question).
#include <functional>
#include <string>

// The style of a box: its buttons, its icon and which button is the default, as the system's
// message boxes take them. Every message box of the programs takes these (IUIServices too).
constexpr unsigned XMB_OK = 0x00;
constexpr unsigned XMB_OKCANCEL = 0x01;
constexpr unsigned XMB_YESNOCANCEL = 0x03;
constexpr unsigned XMB_YESNO = 0x04;
constexpr unsigned XMB_ICONERROR = 0x10;
constexpr unsigned XMB_ICONQUESTION = 0x20;
constexpr unsigned XMB_ICONEXCLAMATION = 0x30;
constexpr unsigned XMB_ICONINFORMATION = 0x40;
constexpr unsigned XMB_DEFBUTTON2 = 0x100;
// The button pressed.
constexpr int XID_OK = 1;
constexpr int XID_CANCEL = 2;
constexpr int XID_YES = 6;
constexpr int XID_NO = 7;

using XMessageBoxFn = std::function<int(const std::string& text, const std::string& caption, unsigned style)>;

// Installs the function (empty removes it) and answers the one it replaces.
XMessageBoxFn XSetMessageBoxFn(XMessageBoxFn fn);
int XMessageBox(const std::string& text, const std::string& caption, unsigned style);
