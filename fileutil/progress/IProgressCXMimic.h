/*
 * Purely abstract: an implementation supplies every call, if only with an empty body, as
 * CIProgressAdapter does for Begin, Message and Pump.
 */
#pragma once
// The converters' plain progress interface.
class IProgressCXMimic {
public:
    virtual ~IProgressCXMimic() = default;
    virtual void Begin(const char* title, int low, int high) = 0;
    virtual void SetNames(const char* first, const char* second) = 0;
    virtual void Step(int amount, const char* status) = 0;
    virtual void Finish(const char* text) = 0;
    virtual void Message(int kind, const char* text) = 0;
    virtual void Pump() = 0;
};
