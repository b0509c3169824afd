// The size budget every decoder and the scaler rely on.
#include "fixtures.h"

namespace {

TEST(PictureBudget, ChecksSizesWithoutWrapping) {
    EXPECT_EQ(picture::RowStride(5), 16u);
    EXPECT_EQ(picture::RowStride(4), 12u);
    EXPECT_TRUE(picture::FitsBudget(8000, 6000));
    // 130052-byte rows × 33025 = 2^32 + 4: fits in 32 bits only by wrapping.
    EXPECT_FALSE(picture::FitsBudget(43350, 33025));
    EXPECT_FALSE(picture::FitsBudget(INT32_MAX, INT32_MAX));
    EXPECT_FALSE(picture::FitsBudget(0, 10));
    EXPECT_FALSE(picture::FitsBudget(10, -1));
    picture::Limits limits;
    limits.maxPixelBytes = 16 * 10;
    EXPECT_TRUE(picture::FitsBudget(5, 10, limits));
    EXPECT_FALSE(picture::FitsBudget(5, 11, limits));
    // Sides are 32-bit whatever the budget allows.
    limits.maxPixelBytes = UINT64_MAX;
    EXPECT_TRUE(picture::FitsBudget(INT32_MAX, 1, limits));
    EXPECT_FALSE(picture::FitsBudget(int64_t{INT32_MAX} + 1, 1, limits));
    EXPECT_FALSE(picture::FitsBudget(1, int64_t{INT32_MAX} + 1, limits));
}

TEST(PictureBudget, AllocateRefusesBeforeAllocating) {
    picture::Picture p;
    EXPECT_EQ(picture::Picture::Allocate(43350, 33025, p), picture::Fault::TooLarge);
    EXPECT_TRUE(p.empty());
    ASSERT_EQ(picture::Picture::Allocate(5, 3, p), picture::Fault::None);
    EXPECT_EQ(p.stride(), 16u);
    EXPECT_EQ(p.byteSize(), 48u);
    EXPECT_EQ(p.Line(0), p.Row(2));  // the top line is the last row in memory
}

}  // namespace
