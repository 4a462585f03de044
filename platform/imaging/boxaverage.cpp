#include "platform/imaging/boxaverage.h"

#include <algorithm>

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
    for (std::int32_t x = 0; x < m_size.width; ++x) {
        const std::int32_t left = x * m_factorX, right = std::min(m_source.width, left + m_factorX);
        std::uint64_t sum[4] = {};
        for (std::int32_t column = left; column < right; ++column)
            for (std::size_t k = 0; k < m_channels; ++k)
                sum[k] += m_columns[static_cast<std::size_t>(column) * m_channels + k];
        const auto count =
            static_cast<std::uint64_t>(right - left) * static_cast<std::uint64_t>(rows);
        for (std::size_t k = 0; k < m_channels; ++k)
            target[static_cast<std::size_t>(x) * 4 + k] =
                static_cast<std::uint8_t>((sum[k] + count / 2) / count);
        if (m_channels == 3)
            target[static_cast<std::size_t>(x) * 4 + 3] = 255;
    }
    std::fill(m_columns.begin(), m_columns.end(), 0);
}
