shader Paint/CoverTexture
texture _MainTex white
number _Color 1 1 1 1

// Its texture, tinted, replaces what the target holds.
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
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, vUv) * _Color;
}
