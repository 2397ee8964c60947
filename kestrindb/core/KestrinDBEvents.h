#pragma once
// The change events of case databases: the event class of each event table number, the event
// of a case database or one of its tables, and the process-wide sender that registers every
// kind of them with the event hub.
#include "CorvantisDB/connection/CEventHub.h"
#include "CorvantisDB/connection/CZelEvent.h"

#include <cstdint>
#include <string>

using EEventClass = int;

// Event numbers: 8..13 before and after delete, insert and update of a table's rows; 21 and 22
// a case database opened and closed (class 3000).
enum EKestrinDBEventNumber : int {
    eBeforeDelete = 8,
    eAfterDelete = 9,
    eBeforeInsert = 10,
    eAfterInsert = 11,
    eBeforeUpdate = 12,
    eAfterUpdate = 13,
    eDatabaseOpened = 21,
    eDatabaseClosed = 22,
};
constexpr EEventClass kDatabaseEventClass = 3000;

// The class carried by the events of an event table number (-1: the database itself). An
// unknown number is logged and answers the database class.
EEventClass GetEventClass(int eventTableNumber);
// Whether a class is one of the table classes (4000..7600, 30000..32700).
bool IsTableEventClass(int eventClass);

class CKestrinDBEvent : public CZelEvent {
public:
    CKestrinDBEvent(int eventNumber, int eventTableNumber, uint32_t objectValue, uint32_t kindValue);
    CZelEvent* Clone() const override { return new CKestrinDBEvent(*this); }

    uint32_t m_nObjectValue;
    uint32_t m_nKindValue;
};

class CKestrinDBEventSender : public CEventProducer {
public:
    // Registers the six table events of every table class and the database's two events.
    CKestrinDBEventSender();
    ~CKestrinDBEventSender() override;
    std::string GetName() const override { return "CKestrinDBEventSender"; }
};

// The process-wide sender, made on first call; released by ReleaseKestrinDBEventSender.
CKestrinDBEventSender* GetKestrinDBEventSender();
void ReleaseKestrinDBEventSender();
