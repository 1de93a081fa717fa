shader PMShader/Fluid Wave
queue 3000
number _Color 0.1 0.8 1 0.9
number _Smooth 5

// A liquid lit by its normals: its colour under one light from above the viewer's left shoulder, with a highlight
// whose tightness is _Smooth, so that ripples catch the light as they pass.
pass
blend SrcAlpha OneMinusSrcAlpha
cull Off
depthWrite off
vertex
out vec3 vNormal;
out vec3 vPlace;
out vec4 vColor;
uniform vec4 _Color;
void main() {
  vNormal = mat3(kiln_Model) * aNormal;
  vec4 place = kiln_Model * vec4(aPosition, 1.0);
  vPlace = place.xyz;
  vColor = aColor * kiln_Tint * _Color;
  gl_Position = kiln_ViewProjection * place;
}
fragment
in vec3 vNormal;
in vec3 vPlace;
in vec4 vColor;
uniform float _Smooth;
out vec4 fragColor;
const vec3 kTowardsLight = vec3(-0.4, 0.8, -0.45);
const float kAmbient = 0.3;
void main() {
  vec3 normal = normalize(vNormal);
  vec3 light = normalize(kTowardsLight);
  float diffuse = max(dot(normal, light), 0.0);
  vec3 halfway = normalize(light + vec3(0.0, 0.6, -0.8));  // towards a viewer above the front
  float highlight = pow(max(dot(normal, halfway), 0.0), max(_Smooth, 1.0) * 8.0);
  fragColor = vec4(vColor.rgb * (kAmbient + (1.0 - kAmbient) * diffuse) + highlight * 0.7, vColor.a);
}
