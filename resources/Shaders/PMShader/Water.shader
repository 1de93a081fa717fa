shader PMShader/Water
queue 3000
texture _RefractionTex black
number _GAmplitude 2
number _GFrequency 1
number _GSteepness 10
number _GSpeed 1
number _GDirectionAB 0 0.1
number _GDirectionCD 0 0
number _Color 0.2 0.55 0.8 1

// Water that waves and refracts: each vertex rides a crest (Gerstner waves along the two directions, their sharpness
// from the steepness), and the surface shows the scene behind it through the refraction picture, bent by its normal.
// The main camera's depth says how much water lies in front of what is behind: shallow water is clear, with foam
// where it meets the ground, and deep water takes its own colour.
pass
cull Off
vertex
out vec3 vNormal;
out vec4 vClip;
flat out vec4 vDepthFromWindow;
uniform vec4 _GAmplitude;
uniform vec4 _GFrequency;
uniform vec4 _GSteepness;
uniform vec4 _GSpeed;
uniform vec4 _GDirectionAB;
uniform vec4 _GDirectionCD;
const float kHeightScale = 0.1;
void Wave(vec2 direction, vec3 place, inout vec3 offset, inout vec3 normal) {
  float strength = length(direction);
  if (strength <= 0.0) return;
  vec2 d = direction / strength;
  float amplitude = _GAmplitude.x * kHeightScale;
  float frequency = _GFrequency.x;
  float phase = dot(d, place.xz) * frequency + kiln_Time.y * _GSpeed.x;
  float sharpness = clamp(_GSteepness.x / max(10.0 * frequency * amplitude * 10.0, 0.001), 0.0, 1.0);
  offset += vec3(d.x * sharpness * amplitude * cos(phase), amplitude * sin(phase),
                 d.y * sharpness * amplitude * cos(phase));
  float slope = amplitude * frequency * cos(phase);
  normal += vec3(-d.x * slope, 0.0, -d.y * slope);
}
void main() {
  vec3 place = (kiln_Model * vec4(aPosition, 1.0)).xyz;
  vec3 offset = vec3(0.0);
  vec3 normal = vec3(0.0, 1.0, 0.0);
  Wave(_GDirectionAB.xy, place, offset, normal);
  Wave(_GDirectionCD.xy, place, offset, normal);
  vNormal = normalize(normal);
  vClip = kiln_ViewProjection * vec4(place + offset, 1.0);
  gl_Position = vClip;
  // What turns a window depth into a distance from the camera, for a perspective or an orthographic one alike.
  mat4 unproject = inverse(kiln_Projection);
  vDepthFromWindow = vec4(unproject[2][2], unproject[3][2], unproject[2][3], unproject[3][3]);
}
fragment
in vec3 vNormal;
in vec4 vClip;
flat in highp vec4 vDepthFromWindow;
uniform sampler2D _RefractionTex;
uniform vec4 _Color;
out vec4 fragColor;
const float kBend = 0.04;
const vec3 kTowardsLight = vec3(-0.4, 0.8, -0.45);
const float kClarity = 0.8;  // how fast the view fades, per unit of water
const float kShallowTint = 0.2;
const float kDeepTint = 0.8;
const float kFoamWidth = 0.08;
highp float Distance(highp float window) {
  highp float z = window * 2.0 - 1.0;
  return abs((vDepthFromWindow.x * z + vDepthFromWindow.y) / (vDepthFromWindow.z * z + vDepthFromWindow.w));
}
void main() {
  vec2 screen = vClip.xy / vClip.w * 0.5 + 0.5;
  vec3 behind = texture(_RefractionTex, clamp(screen + vNormal.xz * kBend, 0.0, 1.0)).rgb;
  // Without a depth picture the ground counts as at the far plane: deep water.
  highp float ground = Distance(texture(_CameraDepthTexture, clamp(screen, 0.0, 1.0)).r);
  highp float water = max(ground - Distance(gl_FragCoord.z), 0.0);
  float tint = mix(kDeepTint, kShallowTint, exp(-water * kClarity));
  float foam = (1.0 - smoothstep(0.0, kFoamWidth, water)) * 0.5;
  float light = max(dot(vNormal, normalize(kTowardsLight)), 0.0);
  float glint = pow(light, 24.0) * 0.6;
  vec3 color = mix(behind, _Color.rgb * (0.55 + 0.45 * light), tint) + glint + foam;
  fragColor = vec4(color, 1.0);
}
