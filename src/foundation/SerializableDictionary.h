#pragma once
// A hash map whose whole internal state (buckets, chain links, stored hash
// codes, keys, values, counters) is plain data, so a table can be stored
// exactly as built and read back without rehashing. Because hash codes are
// stored, the key hash must be the same on every machine and every build:
// DefaultKeyComparer hashes strings with FNV-1a and integers by value.
//
// Entries live in parallel arrays; removed entries go on a free list and are
// reused first, so enumeration walks entries in index order, which is not
// insertion order once entries have been reused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/KeyText.h"
#include "foundation/PrimeHelper.h"

namespace gr {

// Deterministic 32-bit FNV-1a over the bytes of a string.
constexpr std::int32_t stableStringHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

template <typename TKey>
struct DefaultKeyComparer {
    std::int32_t hash(const TKey& key) const {
        if constexpr (std::is_convertible_v<const TKey&, std::string_view>) {
            return stableStringHash(std::string_view(key));
        } else if constexpr (std::is_enum_v<TKey>) {
            return static_cast<std::int32_t>(static_cast<std::underlying_type_t<TKey>>(key));
        } else if constexpr (std::is_integral_v<TKey> && sizeof(TKey) <= 4) {
            return static_cast<std::int32_t>(key);
        } else if constexpr (std::is_integral_v<TKey>) {
            const auto v = static_cast<std::uint64_t>(key);
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ static_cast<std::uint32_t>(v >> 32));
        } else {
            static_assert(sizeof(TKey) == 0, "give SerializableDictionary a comparer for this key type");
            return 0;
        }
    }
    bool equals(const TKey& a, const TKey& b) const { return a == b; }
};

// True for key values that count as "no key": null pointers.
template <typename TKey>
constexpr bool isMissingKey(const TKey& key) {
    if constexpr (std::is_pointer_v<TKey> || std::is_null_pointer_v<TKey>) {
        return key == nullptr;
    } else if constexpr (requires { key == nullptr; }) {
        return key == nullptr;
    } else {
        return false;
    }
}

template <typename TKey, typename TValue>
struct KeyValuePair {
    TKey Key{};
    TValue Value{};
    bool operator==(const KeyValuePair&) const = default;
};

// The stored form of a table: the nine fields, as the content keeps them.
template <typename TKey, typename TValue>
struct SerializableDictionaryData {
    std::vector<int> Buckets;
    std::vector<int> HashCodes;
    std::vector<int> Next;
    int Count = 0;
    int Version = 0;
    int FreeList = -1;
    int FreeCount = 0;
    std::vector<TKey> Keys;
    std::vector<TValue> Values;
};

template <typename TKey, typename TValue, typename TComparer = DefaultKeyComparer<TKey>>
class SerializableDictionary {
public:
    using Pair = KeyValuePair<TKey, TValue>;
    using Data = SerializableDictionaryData<TKey, TValue>;

    SerializableDictionary() : SerializableDictionary(0) {}
    explicit SerializableDictionary(int capacity, TComparer comparer = TComparer{}) : comparer_(std::move(comparer)) {
        if (capacity < 0) throw ArgumentOutOfRangeError("Specified argument was out of the range of valid values.", "capacity");
        Initialize(capacity);
    }

    // Live entries.
    int Count() const { return count_ - freeCount_; }
    // Slots in the arrays; always a size chosen by PrimeHelper.
    int Capacity() const { return static_cast<int>(buckets_.size()); }
    bool IsReadOnly() const { return false; }

    // The value stored under key; fails with the key's text when absent.
    const TValue& operator[](const TKey& key) const { return Get(key); }
    const TValue& Get(const TKey& key) const {
        const int i = FindIndex(key);
        if (i < 0) throw KeyNotFoundError(toText(key));
        return values_[i];
    }
    // Stores value under key, replacing any value already there.
    void Set(const TKey& key, TValue value) { Insert(key, std::move(value), false); }

    bool ContainsKey(const TKey& key) const { return FindIndex(key) >= 0; }
    bool TryGetValue(const TKey& key, TValue& value) const {
        const int i = FindIndex(key);
        if (i >= 0) {
            value = values_[i];
            return true;
        }
        value = TValue{};
        return false;
    }
    // Adds a new key; fails with "Key already exists: <key>" when present.
    void Add(const TKey& key, TValue value) { Insert(key, std::move(value), true); }
    void Add(const Pair& pair) { Add(pair.Key, pair.Value); }

    // Removes the key's entry; false when the key is absent.
    bool Remove(const TKey& key) {
        if (isMissingKey(key)) throw ArgumentNullError("Value cannot be null.", "key");
        if (buckets_.empty()) return false;
        const int hash = HashOf(key);
        const int bucket = hash % Capacity();
        int last = -1;
        for (int i = buckets_[bucket]; i >= 0; last = i, i = next_[i]) {
            if (hashCodes_[i] == hash && comparer_.equals(keys_[i], key)) {
                if (last < 0) {
                    buckets_[bucket] = next_[i];
                } else {
                    next_[last] = next_[i];
                }
                hashCodes_[i] = -1;
                next_[i] = freeList_;
                keys_[i] = TKey{};
                values_[i] = TValue{};
                freeList_ = i;
                ++freeCount_;
                ++version_;
                return true;
            }
        }
        return false;
    }
    // Removes by the pair's key alone, whatever the value.
    bool Remove(const Pair& pair) { return Remove(pair.Key); }

    // The key is present and holds an equal value.
    bool Contains(const Pair& pair) const {
        const int i = FindIndex(pair.Key);
        return i >= 0 && values_[i] == pair.Value;
    }

    void Clear() {
        if (count_ <= 0) return;
        for (auto& b : buckets_) b = -1;
        for (int i = 0; i < count_; ++i) {
            keys_[i] = TKey{};
            values_[i] = TValue{};
            hashCodes_[i] = 0;
            next_[i] = 0;
        }
        count_ = 0;
        freeList_ = -1;
        freeCount_ = 0;
        ++version_;
    }

    // The first Count() slots of the value array in index order. When entries
    // have been freed this can hold a cleared slot and miss a live one beyond
    // it; stored tables rely on exactly this behaviour.
    std::vector<TValue> Values() const {
        return std::vector<TValue>(values_.begin(), values_.begin() + Count());
    }

    // Copies every live entry, in index order, into consecutive places of
    // array starting at index.
    void CopyTo(std::vector<Pair>* array, int index) const {
        if (array == nullptr) throw ArgumentNullError("Value cannot be null.", "array");
        const int length = static_cast<int>(array->size());
        if (index < 0 || index > length) {
            throw ArgumentOutOfRangeError(
                "index = " + std::to_string(index) + " array.Length = " + std::to_string(length), "index");
        }
        if (length - index < Count()) {
            throw ArgumentError("The number of elements in the dictionary (" + std::to_string(Count()) +
                                ") is greater than the available space from index to the end of the "
                                "destination array " +
                                std::to_string(length) + ".");
        }
        for (int i = 0; i < count_; ++i) {
            if (hashCodes_[i] >= 0) (*array)[index++] = Pair{keys_[i], values_[i]};
        }
    }

    // Walks live entries in index order. Every advance checks that the table
    // has not changed since the enumerator was made.
    class Enumerator {
    public:
        explicit Enumerator(const SerializableDictionary& d) : dict_(&d), version_(d.version_) {}
        bool MoveNext() {
            if (version_ != dict_->version_) {
                throw InvalidOperationError("Enumerator version " + std::to_string(version_) +
                                            " != Dictionary version " + std::to_string(dict_->version_));
            }
            while (index_ < dict_->count_) {
                if (dict_->hashCodes_[index_] >= 0) {
                    current_ = Pair{dict_->keys_[index_], dict_->values_[index_]};
                    ++index_;
                    return true;
                }
                ++index_;
            }
            index_ = dict_->count_ + 1;
            current_ = Pair{};
            return false;
        }
        const Pair& Current() const { return current_; }

    private:
        const SerializableDictionary* dict_;
        int version_;
        int index_ = 0;
        Pair current_{};
    };
    Enumerator GetEnumerator() const { return Enumerator(*this); }

    // Range-for support over the enumerator (so the version guard applies).
    class Iterator {
    public:
        using value_type = Pair;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(const SerializableDictionary& d) : e_(d) { advance(); }
        const Pair& operator*() const { return e_->Current(); }
        const Pair* operator->() const { return &e_->Current(); }
        Iterator& operator++() {
            advance();
            return *this;
        }
        void operator++(int) { advance(); }
        bool operator==(std::default_sentinel_t) const { return !e_.has_value(); }

    private:
        void advance() {
            if (!e_->MoveNext()) e_.reset();
        }
        std::optional<Enumerator> e_;
    };
    Iterator begin() const { return Iterator(*this); }
    std::default_sentinel_t end() const { return {}; }

    // The complete state, for storing the table as built.
    Data ToData() const {
        return Data{buckets_, hashCodes_, next_, count_, version_, freeList_, freeCount_, keys_, values_};
    }
    // Replaces the state with a stored one. The stored arrays must agree with
    // each other; a table that does not is refused with the field it fails on.
    void FromData(Data data) {
        const std::size_t n = data.Buckets.size();
        auto fail = [](const char* field, const std::string& why) { throw ArgumentError(why, field); };
        if (n == 0) fail("_Buckets", "stored table has no buckets");
        if (data.HashCodes.size() != n) fail("_HashCodes", "length differs from _Buckets");
        if (data.Next.size() != n) fail("_Next", "length differs from _Buckets");
        if (data.Keys.size() != n) fail("_Keys", "length differs from _Buckets");
        if (data.Values.size() != n) fail("_Values", "length differs from _Buckets");
        const int size = static_cast<int>(n);
        if (data.Count < 0 || data.Count > size) fail("_Count", "out of range");
        if (data.FreeCount < 0 || data.FreeCount > data.Count) fail("_FreeCount", "out of range");
        if (data.FreeList < -1 || data.FreeList >= data.Count) fail("_FreeList", "out of range");
        for (int b : data.Buckets) {
            if (b < -1 || b >= data.Count) fail("_Buckets", "entry index out of range");
        }
        for (int i = 0; i < data.Count; ++i) {
            if (data.Next[i] < -1 || data.Next[i] >= data.Count) fail("_Next", "entry index out of range");
        }
        buckets_ = std::move(data.Buckets);
        hashCodes_ = std::move(data.HashCodes);
        next_ = std::move(data.Next);
        count_ = data.Count;
        version_ = data.Version;
        freeList_ = data.FreeList;
        freeCount_ = data.FreeCount;
        keys_ = std::move(data.Keys);
        values_ = std::move(data.Values);
    }

    // Grows the arrays to newSize and relinks every chain; with
    // forceNewHashCodes, recomputes each live entry's hash from its key first
    // (for tables built with another comparer).
    void Resize(int newSize, bool forceNewHashCodes) {
        buckets_.assign(newSize, -1);
        hashCodes_.resize(newSize, 0);
        next_.resize(newSize, 0);
        keys_.resize(newSize);
        values_.resize(newSize);
        if (forceNewHashCodes) {
            for (int i = 0; i < count_; ++i) {
                if (hashCodes_[i] != -1) hashCodes_[i] = HashOf(keys_[i]);
            }
        }
        for (int i = 0; i < count_; ++i) {
            if (hashCodes_[i] >= 0) {
                const int bucket = hashCodes_[i] % newSize;
                next_[i] = buckets_[bucket];
                buckets_[bucket] = i;
            }
        }
    }

private:
    void Initialize(int capacity) {
        const int size = PrimeHelper::GetPrime(capacity);
        buckets_.assign(size, -1);
        hashCodes_.assign(size, 0);
        next_.assign(size, 0);
        keys_.assign(size, TKey{});
        values_.assign(size, TValue{});
        freeList_ = -1;
    }

    int HashOf(const TKey& key) const { return comparer_.hash(key) & 0x7FFFFFFF; }

    int FindIndex(const TKey& key) const {
        if (isMissingKey(key)) throw ArgumentNullError("Value cannot be null.", "key");
        if (buckets_.empty()) return -1;
        const int hash = HashOf(key);
        for (int i = buckets_[hash % Capacity()]; i >= 0; i = next_[i]) {
            if (hashCodes_[i] == hash && comparer_.equals(keys_[i], key)) return i;
        }
        return -1;
    }

    void Insert(const TKey& key, TValue value, bool add) {
        if (isMissingKey(key)) throw ArgumentNullError("Value cannot be null.", "key");
        if (buckets_.empty()) Initialize(0);
        const int hash = HashOf(key);
        int bucket = hash % Capacity();
        for (int i = buckets_[bucket]; i >= 0; i = next_[i]) {
            if (hashCodes_[i] == hash && comparer_.equals(keys_[i], key)) {
                if (add) throw ArgumentError("Key already exists: " + toText(key));
                values_[i] = std::move(value);
                ++version_;
                return;
            }
        }
        int index;
        if (freeCount_ > 0) {
            index = freeList_;
            freeList_ = next_[index];
            --freeCount_;
        } else {
            if (count_ == Capacity()) {
                Resize(PrimeHelper::ExpandPrime(count_), false);
                bucket = hash % Capacity();
            }
            index = count_++;
        }
        hashCodes_[index] = hash;
        next_[index] = buckets_[bucket];
        keys_[index] = key;
        values_[index] = std::move(value);
        buckets_[bucket] = index;
        ++version_;
    }

    std::vector<int> buckets_;
    std::vector<int> hashCodes_;
    std::vector<int> next_;
    int count_ = 0;
    int version_ = 0;
    int freeList_ = -1;
    int freeCount_ = 0;
    std::vector<TKey> keys_;
    std::vector<TValue> values_;
    TComparer comparer_;
};

}  // namespace gr
