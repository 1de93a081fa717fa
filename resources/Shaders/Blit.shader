shader Kiln/Blit
texture _MainTex white

// A plain copy: what the source holds replaces the target's pixels.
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
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, vUv);
}
