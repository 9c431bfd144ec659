#pragma once
// Where a part of a packed record lies in its stored image, found by walking the record's field
// list (car_field_io.h) as the reader and writer do: a table of fields named by the members that
// hold them gets its offsets from that one list, and so moves with it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "shared/car_field_io.h"

namespace shared {

/// Where a part of a record lies in its stored image.
struct StoredSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool operator==(const StoredSpan&) const = default;
};

namespace detail {

/// Walks a record's field list as the reader and writer do, adding up stored sizes, down into the
/// one field, entry or nested record that holds the part looked for, until it reaches the part.
template <class Part>
class FieldLocator : public FieldByField<FieldLocator<Part>> {
public:
    explicit FieldLocator(const Part& part) : m_part(reinterpret_cast<std::uintptr_t>(&part)) {}

    /// The part's span; none when the record does not hold it as one of its fields or entries.
    std::optional<StoredSpan> found() const { return m_found; }

    template <class T>
    void operator()(const T& field) {
        if (m_done) return;
        const auto begin = reinterpret_cast<std::uintptr_t>(&field);
        if (m_part < begin || m_part >= begin + sizeof(T)) {
            m_at += storedSize<T>();
            return;
        }
        if constexpr (std::is_same_v<T, Part>) {
            if (m_part == begin) {
                m_found = StoredSpan{m_at, storedSize<T>()};
                m_done = true;
                return;
            }
        }
        if constexpr (IsStdArray<T>::value) {
            using Element = typename T::value_type;
            const std::size_t k = (m_part - begin) / sizeof(Element);
            m_at += k * storedSize<Element>();
            (*this)(field[k]);
        } else if constexpr (requires(FieldLocator & v, const T& t) { T::visit(v, t); }) {
            T::visit(*this, field);
        }
        m_done = true;  // within this field and not reached: no field of the record is the part
    }
    using FieldByField<FieldLocator>::operator();

private:
    std::uintptr_t m_part;
    std::size_t m_at = 0;
    bool m_done = false;
    std::optional<StoredSpan> m_found;
};

}  // namespace detail

/// Where `part`, one of `record`'s fields (or an entry of one, or a field of an entry's record, at
/// any depth), lies in the record's stored image: found through the field list the reader and
/// writer walk, so it moves with them. None when `record` holds no such field.
template <class Record, class Part>
std::optional<StoredSpan> storedSpanOf(const Record& record, const Part& part) {
    detail::FieldLocator<Part> locator(part);
    locator(record);
    return locator.found();
}

}  // namespace shared
