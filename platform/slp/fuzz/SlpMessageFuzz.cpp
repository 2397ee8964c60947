// One UDP datagram from anyone on the network, as the service agent receives it. The agent
// answers without fault, and every answer it gives is a message that decodes; a message that
// decodes encodes to bytes that decode to the same message.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/slp/SlpServiceAgent.h"
#include "platform/slp/SlpWire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    slp::Message message;
    if (slp::Decode(data, size, message)) {
        const std::vector<uint8_t> encoded = slp::Encode(message);
        slp::Message again;
        Check(slp::Decode(encoded.data(), encoded.size(), again), "an encoded message does not decode");
        Check(slp::Encode(again) == encoded, "a message does not survive encoding");
    }

    // A fresh agent for each datagram, so that one input is one run: two registrations to
    // answer about, and whatever the datagram registers.
    slp::ServiceAgent agent("DEFAULT,cases");
    agent.Register("service:tavrel-repository://host.example:2710/repo", "service:tavrel-repository",
                   "(name=Main Repository),(version=7),(engine=pg,sqlite),secure", 3600);
    agent.Register("service:printer:lpr://[fe80::1]:515;queue", "service:printer:lpr", "(colour=true)", 60, "cases");
    for (int round = 0; round < 2; ++round) {
        const std::vector<uint8_t> reply = agent.Answer(data, size, "192.0.2.7");
        if (!reply.empty()) {
            slp::Message answer;
            Check(slp::Decode(reply.data(), reply.size(), answer), "the agent's answer does not decode");
        }
    }
    return 0;
}
