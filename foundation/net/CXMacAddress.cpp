/*
 * Finds the hardware address of the first Ethernet interface by walking the list that getifaddrs
 * allocates, and formats it as text.
 */
#include "foundation/net/CXMacAddress.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cstdio>
#include <ifaddrs.h>
#include <linux/if_arp.h>
#include <linux/if_packet.h>
#include <sys/socket.h>

std::string CCXMacAddress::Init()
{
    // Starting over from "-" keeps a second call from appending to the first result.
    m_text.assign(1, '-');
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return m_text;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        auto* link = reinterpret_cast<sockaddr_ll*>(entry->ifa_addr);
        // The hardware type leaves out loopback and other links that are not Ethernet.
        if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen == 0)
            continue;
        for (int i = 0; i < link->sll_halen; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", link->sll_addr[i]);
            m_text += hex;
            if (i + 1 < link->sll_halen)
                m_text += ':';
        }
        // Leaves the loop rather than the method, so the list is still freed.
        break;
    }
    freeifaddrs(list);
    return m_text;
}
