shader Picnic/Fruit
texture _MainTex white
number _Color 1 1 1 1
number _Shine 0.5

// A glossy fruit: its picture lit from above the viewer's left shoulder, as the sample's art is, with a highlight of
// strength _Shine and a little light around its rim, so that it looks as round as the drawn pictures beside it.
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
uniform float _Shine;
out vec4 fragColor;
const vec3 kTowardsLight = vec3(-0.4, 0.7, -0.6);
const vec3 kTowardsViewer = vec3(0.0, 0.0, -1.0);
const float kAmbient = 0.45;
void main() {
  vec3 normal = normalize(vNormal);
  vec3 light = normalize(kTowardsLight);
  float diffuse = max(dot(normal, light), 0.0);
  float highlight = pow(max(dot(normal, normalize(light + kTowardsViewer)), 0.0), 40.0) * _Shine;
  float rim = pow(1.0 - max(dot(normal, kTowardsViewer), 0.0), 3.0) * 0.25;
  vec4 color = texture(_MainTex, vUv) * vColor;
  fragColor = vec4(color.rgb * (kAmbient + (1.0 - kAmbient) * diffuse) + highlight + rim, color.a);
}
