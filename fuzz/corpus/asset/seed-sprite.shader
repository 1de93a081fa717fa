.shader
shader Skeleton/Sprite
queue 3000
texture _MainTex white
number _Color 1 1 1 1
number _SrcBlend 2
number _DstBlend 3
number _StencilComp 0

// A skeleton's pictures: texture times vertex colour, blended, unlit and two-sided. _SrcBlend and _DstBlend are blend
// factors by their number (SrcAlpha 2, OneMinusSrcAlpha 3, One 1); a page of premultiplied colours takes One and
// OneMinusSrcAlpha with the keyword _ALPHAPREMULTIPLY_ON. _StencilComp is the stencil test against 1, by its number
// (Always 0); SetStencilComparison sets it from the codes that content uses.
pass
blend [_SrcBlend] [_DstBlend] One OneMinusSrcAlpha
cull Off
depthWrite off
stencil [_StencilComp] 1 Keep
vertex
out vec2 vUv;
out vec4 vColor;
uniform vec4 _Color;
void main() {
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = aColor * kiln_Tint * _Color;
#ifdef _ALPHAPREMULTIPLY_ON
  vColor.rgb *= vColor.a;
#endif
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
