shader Skeleton/SkeletonClothRender
texture _MainTex white
number _ApplyPMA 0

// Paints a new picture over a region of an atlas page: it replaces the page's pixels, premultiplied when _ApplyPMA is 1.
pass
cull Off
depthTest Always
depthWrite off
vertex
out vec2 vUv;
void main() {
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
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
