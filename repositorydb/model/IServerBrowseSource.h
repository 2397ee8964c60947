#pragma once
// Where repository discovery browses for database servers when the instance listing cannot be
// made. A browse answers in the form a server browse connection gives: the attributes still
// needed, the server list among them as "SERVER:Server={name,name,...}" (a name may carry
// ";" and more after it). A browse is either of all servers (shallow) or, after Open with a
// server's name, of that server's instances (deep).
#include <cstddef>
#include <string>

class IServerBrowseSource {
public:
    enum EBrowseResult { eBrowseError = -1, eBrowseSuccess = 0, eBrowseNeedData = 99 };

    virtual ~IServerBrowseSource() = default;
    // (Re)opens the browse: of every server, or of the named server's instances. Closes what
    // an earlier Open left open. False when the browse cannot be made (logged).
    virtual bool Open(const char* browseServer) = 0;
    // One browse with the connection input: the answer, cut to capacity - 1 characters, and
    // the length of the whole answer, which tells a caller whether it was cut.
    virtual EBrowseResult Browse(const char* input, std::string& answer, size_t capacity, size_t& fullLength) = 0;
    // Releases what Open made; a second call does nothing.
    virtual void Close() = 0;
};
