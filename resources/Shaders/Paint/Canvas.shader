shader Paint/Canvas
queue 3000
texture _MainTex white
texture _TempTex clear
texture _DrawTex clear
number _BlendSrc 2
number _BlendDst 3

// The canvas with the pending stroke over it. Both hold plain (not premultiplied) colours, so they are joined here
// rather than by blending, and a soft edge keeps its own colour instead of greying towards what lies under it. With
// the factors One and Zero the result replaces the target, which is how a stroke is merged into the canvas.
pass
blend [_BlendSrc] [_BlendDst] [_BlendSrc] [_BlendDst]
cull Off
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
uniform sampler2D _TempTex;
out vec4 fragColor;
void main() {
  vec4 canvas = texture(_MainTex, vUv);
  vec4 stroke = texture(_TempTex, vUv);
  float alpha = stroke.a + canvas.a * (1.0 - stroke.a);
  vec3 color = stroke.rgb * stroke.a + canvas.rgb * canvas.a * (1.0 - stroke.a);
  fragColor = alpha > 0.0 ? vec4(color / alpha, alpha) : vec4(canvas.rgb, 0.0);
}
