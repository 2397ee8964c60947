#include "foundation/net/LSocket.h"

#include "foundation/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

using namespace QVFC;
using testsupport::RunBounded;

namespace {

// A listening socket on 127.0.0.1 at a port the system chose.
struct Listener {
    LSocket socket{SOCK_STREAM, 0};
    LSocketAddress address;
    explicit Listener(int backlog = 4)
    {
        socket.Bind(LSocketAddress(LInetAddress("127.0.0.1"), 0));
        socket.Listen(backlog);
        address = socket.GetSockName();
    }
    ~Listener() { socket.Close(); }
};

// A connected pair over loopback.
struct Connection {
    Listener listener;
    LSocket client{SOCK_STREAM, 0};
    LSocket server;
    Connection()
    {
        client.ConnectTimeout(listener.address, 2);
        LSocketAddress peer;
        server = listener.socket.Accept(peer);
    }
    ~Connection()
    {
        client.Close();
        server.Close();
    }
};

template <typename F>
std::string MessageOf(F f)
{
    try {
        f();
    } catch (const LSocketException& e) {
        return e.Message();
    }
    return "(no exception)";
}

} // namespace

TEST(LSocketException, CodeNames)
{
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {10004, "WSAEINTR"}, {10035, "EWOULDBLOCK"}, {10061, "ECONNREFUSED"}, {10071, "EREMOTE"},
        {10091, "WSASYSNOTREADY"}, {10101, "WSAEDISCON"}, {10112, "WSAEREFUSED"},
        {0, "No description available"}, {10000, "No description available"},
        {10072, "No description available"}, {10113, "No description available"},
        {11001, "No description available"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(LSocketException::CodeName(c.code), c.name) << c.code;

    Win::WSASetLastError(10024);
    LSocketException withPrefix("Error creating socket : ");
    EXPECT_EQ(withPrefix.ErrorCode(), 10024);
    EXPECT_EQ(withPrefix.Message(), "Error creating socket : WSAEMFILE");
    Win::WSASetLastError(0);
    EXPECT_EQ(LSocketException().Message(), "No description available");
    const LSystemException& base = withPrefix;
    EXPECT_EQ(base.Message(), "Error creating socket : WSAEMFILE");
}

TEST(LSocketAddress, TextForms)
{
    EXPECT_EQ(LSocketAddress(LInetAddress("127.0.0.1"), 0).ToString(), "127.0.0.1");
    EXPECT_EQ(LSocketAddress(LInetAddress("10.0.0.1"), 8080).ToString(), "10.0.0.1:8080");
    EXPECT_EQ(LSocketAddress(LInetAddress("255.1.0.9"), 65535).ToString(), "255.1.0.9:65535");
    EXPECT_EQ(LInetAddress("0.0.0.0").GetValue(), 0u);
    EXPECT_EQ(LInetAddress("localhost").GetValue(), LInetAddress("127.0.0.1").GetValue());
    LSocketAddress a(LInetAddress("127.0.0.1"), 80), b(LInetAddress("127.0.0.1"), 80);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == LSocketAddress(LInetAddress("127.0.0.1"), 81));
    EXPECT_EQ(LInetAddress(a).GetValue(), LInetAddress("127.0.0.1").GetValue());
}

TEST(NumberToText, RadixSignAndSmallBuffers)
{
    struct Case {
        long value;
        int radix;
        int capacity;
        const char* expected;
    } cases[] = {
        {0, 10, 6, "0"},     {255, 10, 6, "255"}, {-45, 10, 6, "-45"}, {255, 16, 6, "FF"},
        {35, 36, 6, "Z"},    {5, 2, 6, "101"},    {12345, 10, 4, "345"}, {65535, 10, 6, "65535"},
        {123456, 10, 6, "23456"},
    };
    for (const auto& c : cases) {
        char buffer[16];
        EXPECT_STREQ(NumberToText(buffer, c.capacity, c.value, c.radix), c.expected) << c.value;
    }
}

TEST(LSocket, ConnectSendAndReceiveOverLoopback)
{
    Connection connection;
    EXPECT_EQ(connection.client.GetType(), SOCK_STREAM);
    EXPECT_TRUE(connection.client.GetPeerName() == connection.listener.address);
    EXPECT_EQ(connection.server.GetSockName().GetPort(), connection.listener.address.GetPort());
    connection.client.SetNagle(false);
    connection.client.SetNagle(true);

    std::string payload(100000, 'x');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>('a' + i % 26);
    std::thread writer([&] { connection.client.WriteFully(payload.data(), static_cast<int>(payload.size())); });
    std::string received(payload.size(), '\0');
    RunBounded("ReadFully", [&] { connection.server.ReadFully(received.data(), static_cast<int>(received.size())); });
    writer.join();
    EXPECT_EQ(received, payload);

    connection.server.Send("ok", 2);
    char reply[2];
    connection.client.ReadFully(reply, 2);
    EXPECT_EQ(std::string(reply, 2), "ok");
    connection.client.ReadFully(reply, 0); // nothing to read, not cancelled
}

TEST(LSocket, ReadFullyEndsWhenThePeerCloses)
{
    Connection connection;
    connection.server.Send("abc", 3);
    connection.server.Close();
    char buffer[10];
    std::string message;
    RunBounded("ReadFully after the peer closed", [&] { message = MessageOf([&] { connection.client.ReadFully(buffer, 10); }); });
    EXPECT_EQ(message, "Error reading from socket : WSAEDISCON");
}

TEST(LSocket, CancelEndsAReadFromAnotherThread)
{
    Connection connection;
    char buffer[4];
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        connection.client.Cancel();
    });
    std::string message;
    RunBounded("cancelled ReadFully", [&] { message = MessageOf([&] { connection.client.ReadFully(buffer, 4); }); });
    canceller.join();
    EXPECT_EQ(message.rfind("Reading from socket cancelled : ", 0), 0u) << message;
    // Still cancelled: even an empty read reports it.
    EXPECT_EQ(MessageOf([&] { connection.client.ReadFully(buffer, 0); }).rfind("Reading from socket cancelled : ", 0), 0u);
}

TEST(LSocket, ErrorsCarryTheirPrefixAndCodeName)
{
    Connection connection;
    EXPECT_EQ(MessageOf([&] { connection.client.Send("", 0); }).rfind("Error writing to socket : ", 0), 0u);

    LSocket bad;
    EXPECT_EQ(MessageOf([&] { bad.Create(12345, 0); }).rfind("Error creating socket : ", 0), 0u);
    EXPECT_EQ(bad.GetHandle(), INVALID_SOCKET);
    bad.Close(); // no handle: nothing happens
    bad.Shutdown(SD_BOTH);
    EXPECT_EQ(MessageOf([&] { bad.GetPeerName(); }), "Error obtaining peer name : ENOTSOCK");

    // A port nobody listens on: the connect is refused.
    LSocketAddress closed;
    {
        Listener gone;
        closed = gone.address;
    }
    LSocket client(SOCK_STREAM, 0);
    std::string refused = MessageOf([&] { client.ConnectTimeout(closed, 2); });
    EXPECT_NE(refused.find(closed.ToString() + " : ECONNREFUSED"), std::string::npos) << refused;
    EXPECT_EQ(refused.rfind("Error connecting to socket", 0), 0u) << refused;
    client.Close();

    LSocket taken(SOCK_STREAM, 0);
    std::string inUse = MessageOf([&] { taken.Bind(connection.listener.address); });
    EXPECT_EQ(inUse, "Error binding socket " + connection.listener.address.ToString() + " : EADDRINUSE");
    taken.Close();
}

TEST(LSocket, ConnectTimeoutGivesUpOnAPeerThatDoesNotAnswer)
{
    // A listener that never accepts, with a full backlog, leaves further connects unanswered.
    Listener listener(0);
    std::vector<LSocket*> clients;
    std::string message;
    RunBounded("connects to a full backlog", [&] {
        for (int i = 0; i < 8 && message.empty(); ++i) {
            auto* client = new LSocket(SOCK_STREAM, 0);
            clients.push_back(client);
            try {
                client->ConnectTimeout(listener.address, 1);
            } catch (const LSocketException& e) {
                message = e.Message();
            }
        }
    }, 15000);
    for (LSocket* client : clients) {
        client->Close();
        delete client;
    }
    ASSERT_FALSE(message.empty()) << "every connect was answered";
    EXPECT_EQ(message.rfind("Error connecting to socket2 " + listener.address.ToString() + " : ", 0), 0u) << message;
}
