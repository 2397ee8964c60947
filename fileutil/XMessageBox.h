#pragma once
// The message box through which the file layer shows an error or asks a question. The program's
// user interface installs the function that shows it; without one the text goes to the log and
// the answer is the one that changes nothing (OK, or Cancel for a question).
#include <functional>
#include <string>

constexpr unsigned XMB_OK = 0x00;
constexpr unsigned XMB_YESNOCANCEL = 0x03;
constexpr unsigned XMB_ICONQUESTION = 0x20;
constexpr unsigned XMB_ICONEXCLAMATION = 0x30;
constexpr int XID_OK = 1;
constexpr int XID_CANCEL = 2;
constexpr int XID_YES = 6;
constexpr int XID_NO = 7;

using XMessageBoxFn = std::function<int(const std::string& text, const std::string& caption, unsigned style)>;

void XSetMessageBoxFn(XMessageBoxFn fn);
int XMessageBox(const std::string& text, const std::string& caption, unsigned style);
