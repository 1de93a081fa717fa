shader Paint/Erase
queue 3000
texture _MainTex white
number _Color 1 1 1 1

// Takes the stamp's alpha out of the target and leaves its colour: what lies under the brush turns transparent.
pass
blend Zero One Zero OneMinusSrcAlpha
cull Off
depthTest Always
depthWrite off
vertex
out vec2 vUv;
out float vAlpha;
uniform vec4 _Color;
void main() {
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
  vAlpha = aColor.a * kiln_Tint.a * _Color.a;
  gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0);
}
fragment
in vec2 vUv;
in float vAlpha;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
  fragColor = vec4(0.0, 0.0, 0.0, texture(_MainTex, vUv).a * vAlpha);
}
