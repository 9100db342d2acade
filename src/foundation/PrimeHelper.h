#pragma once
// Table sizes for SerializableDictionary: primes that keep chains short.
#include <array>

namespace gr {

class PrimeHelper {
public:
    static constexpr std::array<int, 72> Primes = {
        3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,
        107,     131,     163,     197,     239,     293,     353,     431,     521,     631,     761,
        919,     1103,    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,
        7013,    8419,    10103,   12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,
        52361,   62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,  324449,
        389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263, 1674319, 2009191, 2411033,
        2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

    // The largest table size the dictionary supports.
    static constexpr int MaxPrimeArrayLength = 0x7FEFFFFD;

    // Even numbers other than 2 are not prime; 1 counts as prime.
    static bool IsPrime(int candidate);
    // The smallest listed prime >= min, or beyond the list the first prime p
    // >= min with (p - 1) not a multiple of 101. Fails with "min < 0".
    static int GetPrime(int min);
    // The size to grow to from oldSize: about twice as large, capped.
    static int ExpandPrime(int oldSize);
};

}  // namespace gr
