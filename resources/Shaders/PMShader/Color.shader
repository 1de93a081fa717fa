shader PMShader/Color
texture _MainTex white
number _Color 1 1 1 1
queue 3000

// The main texture in the material's colour, whose alpha fades it.
pass
blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
cull Off
depthWrite off
vertex
out vec2 vUv;
out vec4 vColor;
uniform vec4 _Color;
void main() {
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = aColor * kiln_Tint * _Color;
  gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0);
}
fragment
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, vUv) * vColor;
}
