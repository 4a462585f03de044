#include "platform/imaging/boxaverage.h"

#include <algorithm>

namespace {

// Rounded division by one count, by a multiply and a shift where that is exact: with
// m = ceil(2^48 / d), floor(n * m / 2^48) = floor(n / d) whenever n * d < 2^48, which holds for
// the n < 256 d of a box's sum when d < 2^20.
class RoundedDivider {
public:
    explicit RoundedDivider(std::uint64_t divisor)
        : m_divisor(divisor), m_half(divisor / 2),
          m_multiplier(divisor < kExactBelow ? ((std::uint64_t{1} << 48) + divisor - 1) / divisor
                                             : 0) {}

    std::uint8_t operator()(std::uint64_t sum) const {
        const std::uint64_t n = sum + m_half;
        return static_cast<std::uint8_t>(m_multiplier != 0 ? (n * m_multiplier) >> 48
                                                           : n / m_divisor);
    }

private:
    static constexpr std::uint64_t kExactBelow = std::uint64_t{1} << 20;
    std::uint64_t m_divisor;
    std::uint64_t m_half;
    std::uint64_t m_multiplier;
};

// The means of one row of boxes from the column sums; `Channels` bytes a source pixel.
template <std::size_t Channels>
void WriteMeans(const std::uint32_t* columns, std::int32_t sourceWidth, std::int32_t factorX,
                std::int32_t rows, std::int32_t width, std::uint8_t* target) {
    // Every box of the row but the last is factorX wide; the last holds what is left.
    const RoundedDivider full(static_cast<std::uint64_t>(factorX) *
                              static_cast<std::uint64_t>(rows));
    const RoundedDivider last(static_cast<std::uint64_t>(sourceWidth - (width - 1) * factorX) *
                              static_cast<std::uint64_t>(rows));
    for (std::int32_t x = 0; x < width; ++x, target += 4) {
        const std::int32_t left = x * factorX, right = std::min(sourceWidth, left + factorX);
        std::uint64_t sum[Channels] = {};
        for (const std::uint32_t *p = columns + static_cast<std::size_t>(left) * Channels,
                                 *end = columns + static_cast<std::size_t>(right) * Channels;
             p < end; p += Channels)
            for (std::size_t k = 0; k < Channels; ++k)
                sum[k] += p[k];
        const RoundedDivider& divide = x + 1 == width ? last : full;
        for (std::size_t k = 0; k < Channels; ++k)
            target[k] = divide(sum[k]);
        if constexpr (Channels == 3)
            target[3] = 255;
    }
}

} // namespace

imk_BoxAverage::imk_BoxAverage(imk_Size source, std::int32_t factorX, std::int32_t factorY,
                               int channels)
    : m_source(source), m_factorX(factorX), m_factorY(factorY),
      m_channels(static_cast<std::size_t>(channels)), m_size{(source.width + factorX - 1) / factorX,
                                                             (source.height + factorY - 1) /
                                                                 factorY},
      m_columns(static_cast<std::size_t>(source.width) * m_channels) {
} // at most 20000 rows of 255 each

void imk_BoxAverage::AddRow(const std::uint8_t* row, imk_Bitmap& out) {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i] += row[i];
    ++m_row;
    if (m_row % m_factorY != 0 && m_row != m_source.height)
        return;
    const std::int32_t rows = m_row % m_factorY == 0 ? m_factorY : m_row % m_factorY;
    const std::int32_t y = (m_row - 1) / m_factorY;
    std::uint8_t* target = out.Pixels().data() + static_cast<std::size_t>(y) * m_size.width * 4;
    if (m_channels == 3)
        WriteMeans<3>(m_columns.data(), m_source.width, m_factorX, rows, m_size.width, target);
    else
        WriteMeans<4>(m_columns.data(), m_source.width, m_factorX, rows, m_size.width, target);
    std::fill(m_columns.begin(), m_columns.end(), 0);
}
