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
pass
cull Off
vertex
out vec3 vNormal;
out vec4 vClip;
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
}
fragment
in vec3 vNormal;
in vec4 vClip;
uniform sampler2D _RefractionTex;
uniform vec4 _Color;
out vec4 fragColor;
const float kBend = 0.04;
const vec3 kTowardsLight = vec3(-0.4, 0.8, -0.45);
void main() {
  vec2 screen = vClip.xy / vClip.w * 0.5 + 0.5;
  vec3 behind = texture(_RefractionTex, clamp(screen + vNormal.xz * kBend, 0.0, 1.0)).rgb;
  float light = max(dot(vNormal, normalize(kTowardsLight)), 0.0);
  float glint = pow(light, 24.0) * 0.6;
  vec3 color = mix(behind, _Color.rgb * (0.55 + 0.45 * light), 0.45) + glint;
  fragColor = vec4(color, 1.0);
}
