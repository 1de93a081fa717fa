shader Promotion/IconCrossFade
queue 3000
texture _MainTex white
texture _ToTex white
number _Progress 0

// Blends the icon shown into the next one: _Progress 0 is all _MainTex, 1 and beyond all _ToTex.
pass
blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
cull Off
depthWrite off
vertex
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor * kiln_Tint;
  gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0);
}
fragment
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform sampler2D _ToTex;
uniform float _Progress;
out vec4 fragColor;
void main() {
  fragColor = mix(texture(_MainTex, vUv), texture(_ToTex, vUv), clamp(_Progress, 0.0, 1.0)) * vColor;
}
