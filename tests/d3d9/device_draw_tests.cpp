// Drawing pretransformed vertices: pixel mapping, primitive types, culling, depth, indices and the
// one-GL-draw-per-call promise.
#include "device_test_support.h"

#include "d3d9/draw_statistics.h"

#include <vector>

namespace {

using d3d9test::DrawQuad;
using d3d9test::OffscreenDeviceTest;
using d3d9test::ScreenVertex;

constexpr D3DCOLOR kBlack = D3DCOLOR_XRGB(0, 0, 0);
constexpr D3DCOLOR kRed = D3DCOLOR_XRGB(255, 0, 0);
constexpr D3DCOLOR kBlue = D3DCOLOR_XRGB(0, 0, 255);

// Gives each test a black target and the vertex format of ScreenVertex. V makes a vertex that is
// red and at depth 0 unless told otherwise; its rhw is 1 and its texture coordinates are 0.
class DeviceDraw : public OffscreenDeviceTest {
protected:
    void SetUp() override
    {
        // Must come first, as the calls below already use m_device.
        OffscreenDeviceTest::SetUp();
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->SetFVF(d3d9test::kScreenVertexFvf), D3D_OK);
    }
    static ScreenVertex V(float x, float y, D3DCOLOR color = kRed, float z = 0.0f) { return {x, y, z, 1, color, 0, 0}; }
};

// An edge at 32 means that column 31 is the last one drawn and column 32 stays black; the same
// holds for rows at 16.
TEST_F(DeviceDraw, PretransformedCoordinatesArePixelEdgesFromTheTopLeft)
{
    DrawQuad(m_device, 0, 0, 32, 16, kRed);
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(31, 15), kRed);
    EXPECT_EQ(Pixel(32, 15), kBlack);
    EXPECT_EQ(Pixel(31, 16), kBlack);
}

TEST_F(DeviceDraw, ViewportClipsButDoesNotMoveScreenCoordinates)
{
    const D3DVIEWPORT9 viewport{16, 8, 16, 16, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    // The quad covers the whole target, so what remains visible is the viewport itself: columns 16
    // to 31 and rows 8 to 23.
    DrawQuad(m_device, 0, 0, kWidth, kHeight, kRed);
    EXPECT_EQ(Pixel(16, 8), kRed);
    EXPECT_EQ(Pixel(31, 23), kRed);
    EXPECT_EQ(Pixel(15, 8), kBlack);
    EXPECT_EQ(Pixel(32, 23), kBlack);
    EXPECT_EQ(Pixel(16, 24), kBlack);
}

TEST_F(DeviceDraw, ScissorRectangleLimitsDrawingWhileEnabled)
{
    const RECT scissor{8, 4, 12, 6};
    ASSERT_EQ(m_device->SetScissorRect(&scissor), D3D_OK);
    // The rectangle is set but its test is still disabled, so pixel (0, 0) outside it is drawn.
    DrawQuad(m_device, 0, 0, kWidth, kHeight, kBlue);
    EXPECT_EQ(Pixel(0, 0), kBlue);
    // Cleared before the scissor test is enabled, because an enabled rectangle limits Clear too
    // and would leave the first quad's blue outside it.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3D_OK);
    DrawQuad(m_device, 0, 0, kWidth, kHeight, kBlue);
    // Right and bottom are exclusive: {8, 4, 12, 6} lets through columns 8 to 11 and rows 4 to 5.
    EXPECT_EQ(Pixel(8, 4), kBlue);
    EXPECT_EQ(Pixel(11, 5), kBlue);
    EXPECT_EQ(Pixel(12, 5), kBlack);
    EXPECT_EQ(Pixel(8, 6), kBlack);
    EXPECT_EQ(Pixel(7, 4), kBlack);
}

// Draws one triangle in both windings under each cull mode. The mode names the winding that is
// removed, so D3DCULL_CCW keeps the clockwise triangle.
TEST_F(DeviceDraw, CullModeRemovesTrianglesByScreenWinding)
{
    // Clockwise on screen (y down): top-left, top-right, bottom-left.
    const ScreenVertex clockwise[3] = {V(0, 0), V(40, 0), V(0, 40)};
    const ScreenVertex counterClockwise[3] = {V(0, 0), V(0, 40), V(40, 0)};
    struct Case {
        DWORD cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    };
    const Case cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, c.cull), D3D_OK);
        for (const ScreenVertex* triangle : {clockwise, counterClockwise}) {
            ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), D3D_OK);
            ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3D_OK);
            // The loop variable points at one of the two arrays, so comparing addresses tells
            // which winding is being drawn. Pixel (5, 5) lies inside both triangles.
            const bool drawn = triangle == clockwise ? c.clockwiseDrawn : c.counterClockwiseDrawn;
            EXPECT_EQ(Pixel(5, 5), drawn ? kRed : kBlack) << "cull " << c.cull;
        }
    }
}

TEST_F(DeviceDraw, FansStripsAndLinesDrawTheirShapes)
{
    // The fan's triangles share the diagonal from (0, 0) to (20, 20). Pixel (17, 2) lies in the
    // first and (2, 17) in the second, so a missing triangle shows.
    const ScreenVertex fan[4] = {V(0, 0), V(20, 0), V(20, 20), V(0, 20)};
    // With culling off, the result does not depend on the winding of the shapes.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(ScreenVertex)), D3D_OK);
    EXPECT_EQ(Pixel(2, 17), kRed);
    EXPECT_EQ(Pixel(17, 2), kRed);
    EXPECT_EQ(Pixel(21, 2), kBlack);

    // The half coordinates run the lines through the middle of row 10 and of column 40, so the
    // neighbouring row 11 and column 41 must stay black.
    const ScreenVertex lines[4] = {V(30, 10.5f, kBlue), V(60, 10.5f, kBlue), V(40.5f, 20, kBlue), V(40.5f, 40, kBlue)};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINELIST, 2, lines, sizeof(ScreenVertex)), D3D_OK);
    EXPECT_EQ(Pixel(45, 10), kBlue);
    EXPECT_EQ(Pixel(45, 11), kBlack);
    EXPECT_EQ(Pixel(40, 30), kBlue);
    EXPECT_EQ(Pixel(41, 30), kBlack);
}

// The vertices hold a position only, and the format set here must match that smaller struct. The
// device then has to supply white as the diffuse colour.
TEST_F(DeviceDraw, VerticesWithoutDiffuseAreWhite)
{
    struct Position {
        float x, y, z, rhw;
    };
    const Position strip[4] = {{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}, {10, 10, 0, 1}};
    ASSERT_EQ(m_device->SetFVF(D3DFVF_XYZRHW), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Position)), D3D_OK);
    EXPECT_EQ(Pixel(5, 5), D3DCOLOR_XRGB(255, 255, 255));
}

TEST_F(DeviceDraw, EachIndexedDrawIsOneGlDrawCall)
{
    // 500 quads in one call, with 16-bit and with 32-bit indices, from a vertex range not at 0.
    constexpr UINT kQuads = 500, kFirst = 3;
    // The first kFirst vertices are black fillers that no index uses; the quads begin after them.
    std::vector<ScreenVertex> vertices(kFirst + kQuads * 4, V(0, 0, kBlack));
    std::vector<uint16_t> shortIndices;
    std::vector<uint32_t> longIndices;
    for (UINT q = 0; q < kQuads; ++q) {
        // Each quad covers one pixel, 64 to a row. Quad 499 falls on column 499 % 64 = 51 of row
        // 499 / 64 = 7, and column 52 of that row stays empty.
        const float x = static_cast<float>(q % 64), y = static_cast<float>(q / 64);
        ScreenVertex* v = &vertices[kFirst + q * 4];
        v[0] = V(x, y, kBlue);
        v[1] = V(x + 1, y, kBlue);
        v[2] = V(x, y + 1, kBlue);
        v[3] = V(x + 1, y + 1, kBlue);
        // Two triangles share the edge from corner 1 to corner 2. Both are clockwise on screen,
        // which the default cull mode keeps.
        for (UINT i : {0u, 1u, 2u, 1u, 3u, 2u}) {
            // The largest index is 3 + 499 x 4 + 3 = 2002, so it fits in 16 bits.
            shortIndices.push_back(static_cast<uint16_t>(kFirst + q * 4 + i));
            longIndices.push_back(kFirst + q * 4 + i);
        }
    }
    // The counter may already hold earlier draws, so the checks below use only its growth.
    const uint64_t before = d3d9gl::GlDrawCallCount();
    // Indices count from the start of the vertex data, not from kFirst; kFirst and the vertex
    // count only state the range that the indices use.
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, kFirst, kQuads * 4, kQuads * 2, shortIndices.data(),
                                               D3DFMT_INDEX16, vertices.data(), sizeof(ScreenVertex)),
              D3D_OK);
    EXPECT_EQ(d3d9gl::GlDrawCallCount(), before + 1);
    EXPECT_EQ(Pixel(0, 0), kBlue);
    EXPECT_EQ(Pixel(51, 7), kBlue); // quad 499
    EXPECT_EQ(Pixel(52, 7), kBlack);

    // Removes the blue of the 16-bit draw, which would otherwise hide a 32-bit draw that does
    // nothing.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, kFirst, kQuads * 4, kQuads * 2, longIndices.data(),
                                               D3DFMT_INDEX32, vertices.data(), sizeof(ScreenVertex)),
              D3D_OK);
    EXPECT_EQ(d3d9gl::GlDrawCallCount(), before + 2);
    EXPECT_EQ(Pixel(51, 7), kBlue);
    DrawQuad(m_device, 0, 0, 1, 1, kRed);
    EXPECT_EQ(d3d9gl::GlDrawCallCount(), before + 3);
}

// Each bad call must be refused before any GL draw, which both the draw counter and the untouched
// black pixel confirm at the end.
TEST_F(DeviceDraw, BadDrawsFailWithoutDrawing)
{
    const ScreenVertex triangle[3] = {V(0, 0), V(40, 0), V(0, 40)};
    const uint16_t indices[3] = {0, 1, 2};
    // Index 3 lies one past the three vertices that the call declares.
    const uint16_t outOfRange[3] = {0, 1, 3};
    const uint64_t before = d3d9gl::GlDrawCallCount();
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
    // A stride of 8 bytes is smaller than one vertex of the current format.
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 8), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(9), 1, triangle, sizeof(ScreenVertex)),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, outOfRange, D3DFMT_INDEX16, triangle,
                                               sizeof(ScreenVertex)),
              D3DERR_INVALIDCALL);
    // D3DFMT_D16 is a depth format, not an index format.
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_D16, triangle,
                                               sizeof(ScreenVertex)),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, nullptr, D3DFMT_INDEX16, triangle,
                                               sizeof(ScreenVertex)),
              D3DERR_INVALIDCALL);
    // Zero primitives is no error, but it must not reach GL either: the draw count below includes
    // this call.
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, triangle, sizeof(ScreenVertex)), D3D_OK);
    // Without a vertex format the vertices cannot be read, so the draw that succeeds in other
    // tests fails here.
    ASSERT_EQ(m_device->SetFVF(0), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d9gl::GlDrawCallCount(), before);
    EXPECT_EQ(Pixel(5, 5), kBlack);
}

// Uses a device of its own, because it needs a depth buffer requested at creation.
TEST(DeviceDepth, DepthStatesApplyWithAnAutomaticDepthBuffer)
{
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DPRESENT_PARAMETERS p = d3d9test::WindowedParameters(16, 16);
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
    // Read before any state is set: creating the device with an automatic depth buffer must turn
    // depth testing on by itself.
    DWORD zenable = 0;
    ASSERT_EQ(device->GetRenderState(D3DRS_ZENABLE, &zenable), D3D_OK);
    EXPECT_EQ(zenable, static_cast<DWORD>(D3DZB_TRUE));
    ASSERT_EQ(device->SetFVF(d3d9test::kScreenVertexFvf), D3D_OK);
    auto drawAt = [&](float z, D3DCOLOR colour) {
        const ScreenVertex strip[4] = {{0, 0, z, 1, colour, 0, 0}, {16, 0, z, 1, colour, 0, 0},
                                       {0, 16, z, 1, colour, 0, 0}, {16, 16, z, 1, colour, 0, 0}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(ScreenVertex)), D3D_OK);
    };
    struct Case {
        DWORD zenable, zwrite;
        D3DCOLOR expected;
    };
    // The near red quad first, then the far blue one.
    const Case cases[] = {{D3DZB_TRUE, TRUE, kRed}, {D3DZB_FALSE, TRUE, kBlue}, {D3DZB_TRUE, FALSE, kBlue}};
    for (const Case& c : cases) {
        // The depth must be reset too: the 0.2 left by the first case would otherwise hide the
        // blue quad in the third.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0),
                  D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ZENABLE, c.zenable), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ZWRITEENABLE, c.zwrite), D3D_OK);
        drawAt(0.2f, kRed);
        drawAt(0.8f, kBlue);
        // The pixels come row by row, 16 to a row, so this is pixel (8, 8) in the middle.
        EXPECT_EQ(d3d9test::ReadBackBuffer(device).at(8 * 16 + 8), c.expected) << c.zenable << " " << c.zwrite;
    }
    // A count of 0 shows that no reference to the device is left over.
    EXPECT_EQ(device->Release(), 0u);
    direct3d->Release();
}

} // namespace
