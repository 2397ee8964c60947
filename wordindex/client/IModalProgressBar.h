#pragma once
// What a search asks of its caller: a progress sink that can be cancelled, and a cache that
// may keep the hit lists of a search for the next one. Both belong to the caller.
#include "wordindex/hits/WordHits.h"

#include <cstdint>
#include <string>

class IModalProgressBar {
public:
    virtual ~IModalProgressBar() = default;
    virtual void Begin(uint32_t steps, const std::string& title, uint32_t value) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void Step(uint32_t steps) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual bool IsCancelled() = 0;
    // failed: the search failed or was cancelled.
    virtual void End(bool failed) = 0;
};

class ISearchHitsCache {
public:
    virtual ~ISearchHitsCache() = default;
    // The hit lists of a search just run.
    virtual void Offer(const WordHitsList& hits) = 0;
    // True when hit lists are kept for the search about to run; they are added to out.
    virtual bool Fetch(WordHitsList& out) = 0;
    // The search no longer needs what Fetch gave.
    virtual void Release() = 0;
};
