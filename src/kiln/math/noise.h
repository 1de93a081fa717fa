#pragma once

namespace kiln::Noise {

/// Smooth noise over the plane, from 0 to 1, that changes little between points close together.
float Perlin(float x, float y);

}  // namespace kiln::Noise
