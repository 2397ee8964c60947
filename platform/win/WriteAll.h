#pragma once
// Writing every byte to a descriptor: a write may take fewer bytes than it is given (a pipe, a
// socket, a full disk's last block) or be interrupted by a signal before it takes any.
#include <cstddef>
#include <string>

// Writes the bytes whole, again after a short write and after an interrupted one (EINTR); false
// with errno set when the descriptor refuses them (EIO where a write took nothing without a
// reason).
bool WriteAll(int fd, const void* data, size_t size);
bool WriteAll(int fd, const std::string& bytes);

// Every byte the input descriptor reads to its end, written whole to the output (reads again
// after EINTR); false with errno set when a read or a write fails.
bool CopyAll(int in, int out);
