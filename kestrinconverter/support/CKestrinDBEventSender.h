#pragma once
// The one producer of the Kestrin database's change events: for every data type of the database
// (0 to 18) the event class 4000 + 100 × type with the event numbers 8 to 13.
#include "CorvantisDB/connection/CEventHub.h"

#include <cstdint>
#include <string>

namespace KestrinConv {

constexpr int kKestrinDataTypes = 19;
constexpr int kFirstChangeEvent = 8;
constexpr int kLastChangeEvent = 13;

constexpr int32_t EventClassOfDataType(int32_t dataType) { return dataType * 100 + 4000; }

class CKestrinDBEventSender : public CEventProducer {
public:
    // Registers its 19 × 6 kinds at the process's hub.
    CKestrinDBEventSender();
    std::string GetName() const override { return "CKestrinDBEventSender"; }
};

// The process's sender, made on the first call and kept while the library is loaded.
CKestrinDBEventSender* GetKestrinDBEventSender();

// What a database object does with a change event of its record sets: with its event flag set
// it hands the event to the sender (true); with the flag clear nothing is sent (false).
bool SendKestrinChangeEvent(bool eventsEnabled, CZelEvent& event);

} // namespace KestrinConv
