#pragma once
// The longest catalog name in bytes that every server keeps as it is given (PostgreSQL cuts
// longer ones on connect): every connect and every engine administration refuses a longer one.
#include <cstddef>

namespace ado {
inline constexpr size_t kMaxCatalogBytes = 63;
} // namespace ado
