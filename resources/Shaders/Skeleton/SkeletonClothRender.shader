shader Skeleton/SkeletonClothRender
texture _MainTex black
number _ApplyPMA 0

// Paints a new picture over a region of an atlas page: the picture replaces what the region held, its colours
// premultiplied by alpha when _ApplyPMA is 1.
pass
cull Off
depthTest Always
depthWrite off
vertex
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0);
}
fragment
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _ApplyPMA;
out vec4 fragColor;
void main() {
  vec4 color = texture(_MainTex, vUv);
  fragColor = _ApplyPMA > 0.5 ? vec4(color.rgb * color.a, color.a) : color;
}
