shader Kiln/Lit
texture _MainTex white
number _Color 1 1 1 1

// Texture times colour, lit from above the viewer's left shoulder by one white light, with some light from all around.
pass
vertex
out vec2 vUv;
out vec4 vColor;
out vec3 vNormal;
uniform vec4 _Color;
void main() {
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = aColor * kiln_Tint * _Color;
  vNormal = mat3(kiln_Model) * aNormal;
  gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0);
}
fragment
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
out vec4 fragColor;
const vec3 kTowardsLight = vec3(-0.4, 0.7, -0.6);
const float kAmbient = 0.35;
void main() {
  float light = kAmbient + (1.0 - kAmbient) * max(dot(normalize(vNormal), normalize(kTowardsLight)), 0.0);
  vec4 color = texture(_MainTex, vUv) * vColor;
  fragColor = vec4(color.rgb * light, color.a);
}
