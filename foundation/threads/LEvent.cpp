#include "foundation/threads/LEvent.h"

namespace QVFC {

LEvent::LEvent(bool autoReset) : m_event(std::make_shared<Win::Event>(!autoReset, false)) {}

} // namespace QVFC
