/*
 * The semaphore begins without permits, so Lock blocks until a release.
 */
#include "foundation/threads/LSemaphore.h"

namespace QVFC {

LSemaphore::LSemaphore(int value) : m_semaphore(0, 2147483647), m_value(value) {}

} // namespace QVFC
