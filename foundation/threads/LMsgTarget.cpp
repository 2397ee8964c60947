#include "foundation/threads/LMsgTarget.h"

namespace QVFC {

LMsgTarget::LMsgTarget() = default;

LMsgTarget::~LMsgTarget() { m_queue.Clear(); }

void LMsgTarget::Stop()
{
    m_running = false;
    m_queue.Post(0, nullptr, nullptr);
}

void LMsgTarget::Run()
{
    m_running = true;
    RunLoop();
}

void LMsgTarget::RunLoop()
{
    do {
        LMsg message;
        if (m_queue.Get(message, true))
            Dispatch(message);
    } while (m_running);
}

int LMsgTarget::Dispatch(const LMsg& message)
{
    for (const LMsgMap* map = GetMessageMap(); map; map = map->base) {
        for (const LMsgMapEntry* entry = map->entries; entry && entry->handler; ++entry) {
            if (static_cast<int>(entry->number) == message.number)
                return (this->*(entry->handler))(message.first, message.second);
        }
    }
    OnUnhandledMessage(message);
    return 0;
}

} // namespace QVFC
