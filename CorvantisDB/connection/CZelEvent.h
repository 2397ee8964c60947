#pragma once
// A change event: event class and number, a state byte and a payload.
#include <array>
#include <cstdint>
#include <memory>

class CZelEvent {
public:
    CZelEvent(int eventClass = 0, int eventNumber = 0) : m_nEventClass(eventClass), m_nEventNumber(eventNumber) {}
    virtual ~CZelEvent() = default;
    virtual CZelEvent* Clone() const { return new CZelEvent(*this); }

    int GetEventClass() const { return m_nEventClass; }
    int GetEventNumber() const { return m_nEventNumber; }

    int m_nEventClass;
    int m_nEventNumber;
    uint8_t m_nState = 1;
    std::array<uint8_t, 260> m_payload{};
};
