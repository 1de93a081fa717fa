shader PMShader/CoverDest
number _Color 1 1 1 1

// Replaces what the target holds with the colour, alpha included.
pass
cull Off
depthTest Always
depthWrite off
vertex
void main() {
  gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0);
}
fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  fragColor = _Color;
}
