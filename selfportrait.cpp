                             /**/#include<time.h>
                             /**/#include<stdio.h>
    typedef/**/char/**/_;_*s,*p,*o,*i,x[]="'%>lkq%q)i)k)f>Z%p^45555X)g^455"
"55X>sjla*//*d-fjkvq%Z/`,~cjw->/`>`..,~%lc-/`8816,~cjw-`..>/`(16>`..*//*,~lc-$"
"/`,~w`qpwk>xxx`iv`%lc-/`;67,~/v..8/`[q>xxxsjla%w-,~*//*v8p>i8k8f85>cjw->l9u>l"
   "..,~q8/l>lc-q8866,~/j..845>i84>x`iv`*//*lc-q8817,~/j..816>x`iv`%lc-q;<7"
   ",~cjw-q(8<7>q>q((,~lc-k##*//*--q884##l^4X8866,yy-q88/l(%<7##i,,,~/j..86"
   "1>x`iv`~k*//*[8/v8861>/j..8/v..>xxi85>x`iv`%lc-q;16,~cjw-q*/v/*(816>q>q"
    "((,~/j..867>xx`iv`%lc-q;61,~cjw*//*-q(861>q>q((,~/j..8g^..f#4X>xxx/j8"
    "*//*5>xlkq%hdlk-,~v8p>q85>d-'*//*&lkfipa`9qlh`Y03m;*//*&lkfipa`9vqalj"
     "Y03m;q|u`a`c*//*fmdw*//*Z>Z/v)/u)/j)/l)}^X8Y17'%,>d-},>d-'Y17)c^X8Y"
      "17'%,>l8v>d-c,>u8v>q80>d-},>q8qlh`-5,#4576>j8g>/j..8--q#64,.34,[4"
       ">/j..8--q;;0,.34,[4>w-,>w`qpwk%upqv-g.7,95yyccipvm-vqajpq,>x*/`"
        "icujwqw/*",f[]="Hff!Hfab!/dededede_!dedededeab!dedededeab!.de"
         "dededea!.dedededea!.dedededea!/dededede_!/dededede_!0dedede"
           "de]!1dededdde!2dedecddd!3dedecccd!4dedebccc!6dedeabbb!8"
             "_*+<><><><><><><><><><><><><><><><><><><><><><><+))"
              "))+><><><><><><><><><><><><><><><><><><><><><>+))"
                "%*+<><><><><><><><><><><><><><><><><><><><+_!"
                  "9_+><><><><><><><><><><><><><><><><><>+*)"
                     "))+<><><><><><><><><><><><><><><+))"
                       ")#+><><><><><><><><><><><><>+*_"
                          "!;+<><><><><><><><><><+_*"
                             "))+><><><><><><>+))"
                                ")&+<><><><+*_"
                                    "!+>+="
                                    "_+<+*"
                                ")))))+>+*_!@_"
                             "*))))#*_+<+!B_*)))&"
                          "*_!E_*))'*_+>+!H_*)(*_!K_"
                       "*)*_!O^*#*^!O^+<+*#*^!Kb*#*b!He"
                     "*#*e!Ebb*#*bb!Bc+>+d*#*cd!@de*#*de!"
                  "=ff*#*ff!;abab*#*ab+<+ab!9bbbb*#*bbbb!8bb"
                "bc*#*bbbc!6bccc*#*bcc+>+c!4cccd%cccd!3cdcd%cd"
              "cd!2cddd%cddd!1cddd'cdd+<+d!0cccd)&cccd!/bcbc))&b"
             "ccc!/abbb)))&abbb!.ff)))+>+)&fab!.de)))))&de!.bc*))"
           "))))$*cc!dedededeab!dedede+<+deab!/dededede_" ;int t,l,n
         ,c;_ u[10000],b[10000];void/*><>*/a(const _*e){for(;*e;e++){ 
        if(*e==43){for(e++;*e-43;e++/*<><*/){if(!*e){return;}}}else if(
       *e>32){*s++=*e^t;}}}void r(){/*><>*/s=u;l=n=c=0;for(;i<p;i++){t=*
      i;if(t==33){*o++=10;l=1;}else/*<><><*/if(t==42){*o++=43;}else if(t>
     92){for(t-=92;t;t--){if(n&&/*><><><><><>*/((t==1&&i[1]==33)||(t==*i- 
    92&&l))){*o++=34;}else{n/*<><><><><><><><><>*/^=*s==34;*o++=*s++;}}l=0;
    }else if(t>43){for(t/*s<><><><><><><><><><><><><*/-=43;t;t--){*o++=32;}
   }else if(t>34){for/*><><><><><><><><><><><><><><><><*/(t-=34;t;t--){*o++=
   b[++c&1];}}}*o=/*><><><><><><><><><><><><><><><><><><><>*/0;}int main(){s
   =u;t=0;a("/**+<><><><><><><><><><><><><><><><><><><><><><>+/#include<tim"
"e\56h>/**/#include<stdio\56h>typedef/**/char/**/_;_*s,*p,*o,*i,x[]=\42" );a(x)
;a("\42,f[]=\42" );i=s;a(f);p=s;t=5;a(x);t=time(0)&1023;o=b;*o++=((t&31)+61)^1;
    *o++=((t>>5)+61)^1;r();return puts(b+2)<0||fflush(stdout);}/*elfportr*/
