// D3DXMatrixTransformation2D and D3DXMatrixMultiply against matrices worked out by hand.
#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <numbers>
#include <ostream>

namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;
constexpr float kQuarterTurn = kHalfTurn / 2;

struct TransformCase {
    const char* name;
    const D3DXVECTOR2* scalingCenter;
    float scalingRotation;
    const D3DXVECTOR2* scaling;
    const D3DXVECTOR2* rotationCenter;
    float rotation;
    const D3DXVECTOR2* translation;
    // Expected 2-D part: x' = x * m11 + y * m21 + m41, y' = x * m12 + y * m22 + m42.
    float m11, m12, m21, m22, m41, m42;
};

const D3DXVECTOR2 kCenter10x20(10, 20);
const D3DXVECTOR2 kScale2x3(2, 3);
const D3DXVECTOR2 kScale2x1(2, 1);
const D3DXVECTOR2 kCenter1x2(1, 2);
const D3DXVECTOR2 kMove5xMinus7(5, -7);

const TransformCase kCases[] = {
    {"nothing", nullptr, 0, nullptr, nullptr, 0, nullptr, 1, 0, 0, 1, 0, 0},
    // (10, 20) stays; (11, 20) -> (12, 20): x' = 2x - 10, y' = 3y - 40.
    {"scale about centre", &kCenter10x20, 0, &kScale2x3, nullptr, 0, nullptr, 2, 0, 0, 3, -10, -40},
    {"translation", nullptr, 0, nullptr, nullptr, 0, &kMove5xMinus7, 1, 0, 0, 1, 5, -7},
    // A quarter turn takes x towards y: (1, 0) -> (0, 1); about (1, 2): x' = 3 - y, y' = x + 1.
    {"rotation about centre", nullptr, 0, nullptr, &kCenter1x2, kQuarterTurn, nullptr, 0, 1, -1, 0, 3, 1},
    // Scaling x by 2 in a frame turned a quarter: the y axis doubles.
    {"scaling rotation", nullptr, kQuarterTurn, &kScale2x1, nullptr, 0, nullptr, 1, 0, 0, 2, 0, 0},
    // All three: scale 2x3 about (10, 20), a half turn about the origin, then move (5, -7):
    // x' = -(2x - 10) + 5, y' = -(3y - 40) - 7.
    {"scale, rotate, translate", &kCenter10x20, 0, &kScale2x3, nullptr, kHalfTurn, &kMove5xMinus7, -2, 0, 0, -3,
     15, 33},
};

void PrintTo(const TransformCase& c, std::ostream* out)
{
    *out << c.name;
}

class Transformation2DTest : public testing::TestWithParam<TransformCase> {};

TEST_P(Transformation2DTest, MatchesHandComputedMatrix)
{
    const TransformCase& c = GetParam();
    D3DXMATRIX m;
    ASSERT_EQ(&m, D3DXMatrixTransformation2D(&m, c.scalingCenter, c.scalingRotation, c.scaling, c.rotationCenter,
                                             c.rotation, c.translation));
    const float tolerance = 1e-5f;
    EXPECT_NEAR(c.m11, m._11, tolerance);
    EXPECT_NEAR(c.m12, m._12, tolerance);
    EXPECT_NEAR(c.m21, m._21, tolerance);
    EXPECT_NEAR(c.m22, m._22, tolerance);
    EXPECT_NEAR(c.m41, m._41, tolerance);
    EXPECT_NEAR(c.m42, m._42, tolerance);
    // The rest stays the identity's: z and w pass through.
    EXPECT_NEAR(0, m._13, tolerance);
    EXPECT_NEAR(0, m._23, tolerance);
    EXPECT_EQ(0, m._14);
    EXPECT_EQ(0, m._24);
    EXPECT_EQ(0, m._31);
    EXPECT_EQ(0, m._32);
    EXPECT_EQ(1, m._33);
    EXPECT_EQ(0, m._34);
    EXPECT_NEAR(0, m._43, tolerance);
    EXPECT_EQ(1, m._44);
}

INSTANTIATE_TEST_SUITE_P(Cases, Transformation2DTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TransformCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// The sprite pass's matrix, bit for bit: (-32 * s + 32) + t in float, as the composition rounds it.
TEST(Transformation2D, ScaleAboutImageCentreRoundsAsTheComposition)
{
    const float scale = 0.3f;
    const float tx = 123.456f;
    const float ty = -0.001f;
    const D3DXVECTOR2 centre(32, 32);
    const D3DXVECTOR2 scaling(scale, scale);
    const D3DXVECTOR2 translation(tx, ty);
    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, &centre, 0, &scaling, nullptr, 0, &translation);
    const float offset = -32.0f * scale + 32.0f;
    EXPECT_EQ(scale, m._11);
    EXPECT_EQ(scale, m._22);
    EXPECT_EQ(offset + tx, m._41);
    EXPECT_EQ(offset + ty, m._42);
}

TEST(MatrixMultiply, RowVectorProductAlsoInPlace)
{
    D3DXMATRIX a;
    D3DXMATRIX b;
    for (int i = 0; i < 16; ++i) {
        a.m[i / 4][i % 4] = float(i + 1);
        b.m[i / 4][i % 4] = float(16 - i);
    }
    D3DXMATRIX product;
    ASSERT_EQ(&product, D3DXMatrixMultiply(&product, &a, &b));
    // Row 0 of a is (1, 2, 3, 4); column 0 of b is (16, 12, 8, 4).
    EXPECT_EQ(1 * 16 + 2 * 12 + 3 * 8 + 4 * 4, product._11);
    // Row 3 of a is (13, 14, 15, 16); column 2 of b is (14, 10, 6, 2).
    EXPECT_EQ(13 * 14 + 14 * 10 + 15 * 6 + 16 * 2, product._43);

    D3DXMatrixMultiply(&a, &a, &b);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(product.m[i / 4][i % 4], a.m[i / 4][i % 4]) << i;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixMultiply(&a, &product, &identity);
    EXPECT_EQ(0, std::memcmp(&a, &product, sizeof a));
}

TEST(MatrixMultiply, NullArgumentsGiveNull)
{
    D3DXMATRIX m;
    EXPECT_EQ(nullptr, D3DXMatrixMultiply(nullptr, &m, &m));
    EXPECT_EQ(nullptr, D3DXMatrixMultiply(&m, nullptr, &m));
    EXPECT_EQ(nullptr, D3DXMatrixIdentity(nullptr));
    EXPECT_EQ(nullptr, D3DXMatrixTransformation2D(nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr));
}

} // namespace
