// 4x4 matrices in the row-vector convention (p' = p * M) and the 2-D transformation built from
// scaling, rotation and translation matrices.
#include "d3dx9.h"

#include <cmath>

namespace {

D3DXMATRIX Translation(FLOAT x, FLOAT y)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._41 = x;
    m._42 = y;
    return m;
}

D3DXMATRIX Scaling(FLOAT x, FLOAT y)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._11 = x;
    m._22 = y;
    return m;
}

// Rotation about the z axis by `angle` radians: x towards y.
D3DXMATRIX RotationZ(FLOAT angle)
{
    const FLOAT c = std::cos(angle);
    const FLOAT s = std::sin(angle);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._11 = c;
    m._12 = s;
    m._21 = -s;
    m._22 = c;
    return m;
}

void MultiplyInto(D3DXMATRIX& accumulated, const D3DXMATRIX& next)
{
    D3DXMatrixMultiply(&accumulated, &accumulated, &next);
}

} // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    if (!out) {
        return nullptr;
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out->m[row][column] = row == column ? 1.0f : 0.0f;
        }
    }
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    if (!out || !a || !b) {
        return nullptr;
    }
    D3DXMATRIX product; // out may alias a or b
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            product.m[row][column] = a->m[row][0] * b->m[0][column] + a->m[row][1] * b->m[1][column] +
                                     a->m[row][2] * b->m[2][column] + a->m[row][3] * b->m[3][column];
        }
    }
    *out = product;
    return out;
}

// M = Msc^-1 * Msr^-1 * Ms * Msr * Msc * Mrc^-1 * Mr * Mrc * Mt, multiplied left to right in float.
D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* out, const D3DXVECTOR2* scalingCenter,
                                       FLOAT scalingRotation, const D3DXVECTOR2* scaling,
                                       const D3DXVECTOR2* rotationCenter, FLOAT rotation,
                                       const D3DXVECTOR2* translation)
{
    if (!out) {
        return nullptr;
    }
    const D3DXVECTOR2 sc = scalingCenter ? *scalingCenter : D3DXVECTOR2(0.0f, 0.0f);
    const D3DXVECTOR2 s = scaling ? *scaling : D3DXVECTOR2(1.0f, 1.0f);
    const D3DXVECTOR2 rc = rotationCenter ? *rotationCenter : D3DXVECTOR2(0.0f, 0.0f);
    const D3DXVECTOR2 t = translation ? *translation : D3DXVECTOR2(0.0f, 0.0f);

    D3DXMATRIX m = Translation(-sc.x, -sc.y);
    MultiplyInto(m, RotationZ(-scalingRotation));
    MultiplyInto(m, Scaling(s.x, s.y));
    MultiplyInto(m, RotationZ(scalingRotation));
    MultiplyInto(m, Translation(sc.x, sc.y));
    MultiplyInto(m, Translation(-rc.x, -rc.y));
    MultiplyInto(m, RotationZ(rotation));
    MultiplyInto(m, Translation(rc.x, rc.y));
    MultiplyInto(m, Translation(t.x, t.y));
    *out = m;
    return out;
}
