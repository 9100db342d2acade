/*
 * Picks table sizes by taking the first sufficient entry of an ascending prime list, and tests odd
 * numbers by trial division once the list runs out.
 */
#include "foundation/PrimeHelper.h"

#include <climits>
#include <cmath>

#include "foundation/Errors.h"

namespace gr {

bool PrimeHelper::IsPrime(int candidate) {
    if ((candidate & 1) == 0) return candidate == 2;
    const int limit = static_cast<int>(std::sqrt(static_cast<double>(candidate)));
    for (int divisor = 3; divisor <= limit; divisor += 2) {
        if (candidate % divisor == 0) return false;
    }
    return true;
}

int PrimeHelper::GetPrime(int min) {
    if (min < 0) throw ArgumentError("min < 0");
    for (int prime : Primes) {
        if (prime >= min) return prime;
    }
    for (int i = min | 1; i < INT_MAX; i += 2) {
        if (IsPrime(i) && (i - 1) % 101 != 0) return i;
        if (i > INT_MAX - 2) break;  // the next step would overflow
    }
    return min;
}

int PrimeHelper::ExpandPrime(int oldSize) {
    // Doubling in long long avoids int overflow before the cap is checked. A size of 7 becomes 14,
    // which GetPrime raises to 17.
    const long long newSize = 2LL * oldSize;
    if (newSize > MaxPrimeArrayLength) return MaxPrimeArrayLength;
    return GetPrime(static_cast<int>(newSize));
}

}  // namespace gr
