/*
 * Compares two sequences and appends one item per common, first-only or second-only element, in
 * the order of the sequences. Diff settles empty input and the common ends itself and hands the
 * differing middle to DoLCS. DoLCS asks MiddleSnake for a run of equal items on a shortest edit
 * path, solves the part before it, emits the run and solves the part after it; that order keeps
 * the output sorted. The sequences are held by reference and indexed directly, so they must
 * outlive the object and stay unchanged during a run.
 */
#pragma once
// Which items two sequences have in common and which occur only in one of them: the linear-space
// variant of Myers' O(ND) difference algorithm (find the middle snake of the shortest edit
// script, recurse before and after it), with the common prefix and suffix taken off first.
// Sequence: size() and operator[] whose items compare with ==.
#include "platform/devkitcx/CCXLogger.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// One element of the result. For eBoth the two indexes name the equal items; for the other kinds
// the side without an item holds kNoIndex, so kind has to be looked at before an index is used.
struct SDiffOutputItem {
    static constexpr uint32_t kNoIndex = 0xBAADF00Du;
    enum EKind : int32_t { eBoth = 1, eFirstOnly = 2, eSecondOnly = 3 };
    int32_t kind;
    uint32_t first;
    uint32_t second;
};

// A run of equal items from (x, y) to (u, v), relative to the starts of the compared ranges; u - x
// equals v - y, and the run may be empty.
struct SMiddleSnake {
    int64_t x = 0, y = 0, u = 0, v = 0;
};

template <class Sequence>
class CLCSDiff {
public:
    CLCSDiff(const Sequence& first, const Sequence& second) : m_first(first), m_second(second) {}

    // Appends to out without clearing it. For "abcd" and "acd" the prefix is "a" and the suffix
    // "d", DoLCS gets "bc" against "c", and the result is both (0,0), first only 1, both (2,1),
    // both (3,2).
    void Diff(std::vector<SDiffOutputItem>& out)
    {
        const int64_t n = static_cast<int64_t>(m_first.size());
        const int64_t m = static_cast<int64_t>(m_second.size());
        if (n == 0) {
            Second(0, m, out);
            return;
        }
        if (m == 0) {
            First(0, n, out);
            return;
        }
        int64_t prefix = 0;
        while (prefix < n && prefix < m && m_first[prefix] == m_second[prefix])
            ++prefix;
        Both(0, 0, prefix, out);
        if (prefix == n) {
            Second(prefix, m - prefix, out);
            return;
        }
        if (prefix == m) {
            First(prefix, n - prefix, out);
            return;
        }
        // The suffix leaves at least the item after the prefix on both sides.
        int64_t suffix = 0;
        // Counted from the ends, and stopped before it could take an item again that the prefix
        // already holds.
        while (n - suffix - 1 > prefix && m - suffix - 1 > prefix && m_first[n - suffix - 1] == m_second[m - suffix - 1])
            ++suffix;
        DoLCS(prefix, n - prefix - suffix, prefix, m - prefix - suffix, out);
        Both(n - suffix, m - suffix, suffix, out);
    }

    // Solves one pair of ranges given by start and length. The result is negative if no snake was
    // found; the recursive calls look only at that sign, while the items themselves go to out.
    ssize_t DoLCS(int64_t firstStart, int64_t firstLength, int64_t secondStart, int64_t secondLength,
                  std::vector<SDiffOutputItem>& out)
    {
        // Counts the recursion depth for the debug output; the destructor takes it back on every
        // return path.
        struct Depth {
            int& d;
            explicit Depth(int& depth) : d(depth) { ++d; }
            ~Depth() { --d; }
        } depth(m_depth);
        if (firstLength == 0) {
            Second(secondStart, secondLength, out);
            return static_cast<ssize_t>(secondLength);
        }
        if (secondLength == 0) {
            First(firstStart, firstLength, out);
            return static_cast<ssize_t>(firstLength);
        }
        SMiddleSnake snake;
        const int64_t d = MiddleSnake(firstStart, firstLength, secondStart, secondLength, snake);
        if (CXLogEnabled(CXLOG_DEBUG)) {
            std::string line(static_cast<size_t>(m_depth), '|');
            line += "MiddleSnake: [" + std::to_string(firstStart) + "," + std::to_string(firstLength) + "]/[" +
                    std::to_string(secondStart) + "," + std::to_string(secondLength) + "] => (" +
                    std::to_string(snake.x) + "," + std::to_string(snake.y) + ") / (" + std::to_string(snake.u) + "," +
                    std::to_string(snake.v) + ")  [" + std::to_string(d) + "]";
            CXLOG_REPORT(CXLOG_DEBUG, line);
        }
        if (d < 0)
            return -1;
        // Two or more edits are split at the snake. Its ends are relative to the range starts, so
        // the starts are added again for the indexes and the lengths after it shrink by u and v.
        if (d >= 2) {
            if (DoLCS(firstStart, snake.x, secondStart, snake.y, out) < 0)
                return -1;
            Both(firstStart + snake.x, secondStart + snake.y, snake.u - snake.x, out);
            if (DoLCS(firstStart + snake.u, firstLength - snake.u, secondStart + snake.v, secondLength - snake.v, out) < 0)
                return -1;
            return static_cast<ssize_t>(d);
        }
        // At most one item differs: it goes where the sequences part, so only equal items pair.
        const int64_t common = firstLength < secondLength ? firstLength : secondLength;
        int64_t at = 0;
        while (at < common && m_first[firstStart + at] == m_second[secondStart + at])
            ++at;
        Both(firstStart, secondStart, at, out);
        // With one edit the lengths differ by exactly one, and the longer side owns the extra item
        // at the parting point. For "bc" against "c" nothing matches at first, so "b" is first
        // only and "c" pairs with "c".
        if (secondLength > firstLength) {
            Second(secondStart + at, 1, out);
            Both(firstStart + at, secondStart + at + 1, firstLength - at, out);
        } else if (firstLength > secondLength) {
            First(firstStart + at, 1, out);
            Both(firstStart + at + 1, secondStart + at, secondLength - at, out);
        } else {
            Both(firstStart + at, secondStart + at, firstLength - at, out);
        }
        return static_cast<ssize_t>(d);
    }

    // The length of the shortest edit script of the two ranges (2d - 1 when found in the forward
    // search, 2d in the backward one), with the middle snake relative to the range starts.
    int64_t MiddleSnake(int64_t a0, int64_t n, int64_t b0, int64_t m, SMiddleSnake& snake)
    {
        // Diagonal k holds the points with x - y = k. The backward search counts from the range
        // ends, so its diagonal for a forward k is delta - k. Forward and backward paths can first
        // meet in the forward pass if delta is odd and in the backward pass if it is even.
        const int64_t delta = n - m;
        const bool odd = (delta & 1) != 0;
        const int64_t max = (n + m) / 2 + (odd ? 1 : 0);
        const int64_t offset = max + 1;
        // Furthest x reached on each diagonal. Diagonals run from -max to max and their neighbours
        // are read too, so offset max + 1 and size 2 * max + 3 keep indexes from 0 to 2 * max + 2
        // valid.
        std::vector<int64_t> vf(static_cast<size_t>(2 * max + 3), 0), vb(static_cast<size_t>(2 * max + 3), 0);
        auto F = [&](int64_t k) -> int64_t& { return vf[static_cast<size_t>(k + offset)]; };
        auto B = [&](int64_t k) -> int64_t& { return vb[static_cast<size_t>(k + offset)]; };
        for (int64_t d = 0; d <= max; ++d) {
            for (int64_t k = -d; k <= d; k += 2) {
                // Steps from the neighbour that got further: from k + 1 the x stays and y grows
                // (an item of the second), from k - 1 x grows (an item of the first). At d = 0
                // this reads the zero in F(1) and starts at (0, 0).
                int64_t x = (k == -d || (k != d && F(k - 1) < F(k + 1))) ? F(k + 1) : F(k - 1) + 1;
                int64_t y = x - k;
                const int64_t x0 = x, y0 = y;
                while (x < n && y < m && m_first[a0 + x] == m_second[b0 + y]) {
                    ++x;
                    ++y;
                }
                F(k) = x;
                const int64_t kr = delta - k;
                // The backward search has only finished d - 1 rounds here, so only its diagonals
                // up to that distance may be compared. The paths overlap once their x values
                // together cover n.
                if (odd && kr >= -(d - 1) && kr <= d - 1 && F(k) + B(kr) >= n) {
                    snake = {x0, y0, x, y};
                    return 2 * d - 1;
                }
            }
            for (int64_t k = -d; k <= d; k += 2) {
                int64_t x = (k == -d || (k != d && B(k - 1) < B(k + 1))) ? B(k + 1) : B(k - 1) + 1;
                int64_t y = x - k;
                const int64_t x0 = x, y0 = y;
                while (x < n && y < m && m_first[a0 + n - 1 - x] == m_second[b0 + m - 1 - y]) {
                    ++x;
                    ++y;
                }
                B(k) = x;
                const int64_t kf = delta - k;
                if (!odd && kf >= -d && kf <= d && F(kf) + B(k) >= n) {
                    // Backward coordinates count from the ends, so they are turned round: the
                    // point reached last becomes the start of the snake and the point before the
                    // run its end.
                    snake = {n - x, m - y, n - x0, m - y0};
                    return 2 * d;
                }
            }
        }
        return -1;
    }

private:
    void Both(int64_t first, int64_t second, int64_t count, std::vector<SDiffOutputItem>& out)
    {
        for (int64_t i = 0; i < count; ++i)
            out.push_back({SDiffOutputItem::eBoth, static_cast<uint32_t>(first + i), static_cast<uint32_t>(second + i)});
    }
    void First(int64_t first, int64_t count, std::vector<SDiffOutputItem>& out)
    {
        for (int64_t i = 0; i < count; ++i)
            out.push_back({SDiffOutputItem::eFirstOnly, static_cast<uint32_t>(first + i), SDiffOutputItem::kNoIndex});
    }
    void Second(int64_t second, int64_t count, std::vector<SDiffOutputItem>& out)
    {
        for (int64_t i = 0; i < count; ++i)
            out.push_back({SDiffOutputItem::eSecondOnly, SDiffOutputItem::kNoIndex, static_cast<uint32_t>(second + i)});
    }

    const Sequence& m_first;
    const Sequence& m_second;
    int m_depth = 0;
};
